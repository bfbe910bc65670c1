// The window both rule lists are managed in (TfrmRulesWndTemplate): one row
// per rule in list order, showing its description; move up and down beside
// the list; "&New", "&Properties", "&Delete" and "&Close". Every change goes
// through the list operations, which save the rules file at once, so the
// window holds nothing but what it shows. Both windows share one remembered
// size, [RulesWindow] Height and Width.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "rules/ui/mailbox_chooser.h"

class QPushButton;
class QTreeWidget;

namespace tw {

class TfrmRulesWndTemplate : public QDialog {
  Q_OBJECT
 public:
  QTreeWidget* List() const { return list_; }
  QPushButton* MoveUpButton() const { return move_up_; }
  QPushButton* MoveDownButton() const { return move_down_; }
  QPushButton* PropertiesButton() const { return properties_; }
  QPushButton* DeleteButton() const { return delete_; }

  // The commands, as the buttons call them. Move up does nothing on the
  // first row, move down nothing on the last.
  void MoveUp();
  void MoveDown();
  void AddNew();
  void ShowProperties();
  void DeleteSelected();
  // The rows again from the list; `selected` is selected afterwards when it
  // is a row.
  void Fill(int selected = -1);
  // The selected row, or -1.
  int SelectedRow() const;

  void done(int result) override;

 signals:
  // An editor was opened, for tests that answer it.
  void EditorOpened(QDialog* editor);

 protected:
  TfrmRulesWndTemplate(const char* title, MailboxChooser chooser, QWidget* parent);

  // Runs an editor modally; true on OK.
  bool RunEditor(QDialog& editor);
  const MailboxChooser& Chooser() const { return chooser_; }

  // What each rule kind does with its own list.
  virtual std::vector<std::string> Descriptions() const = 0;
  virtual void SwapRulePositions(size_t a, size_t b) = 0;
  virtual bool NewRule() = 0;
  virtual bool EditRule(size_t index) = 0;
  virtual void DeleteRule(size_t index) = 0;

 private:
  void MoveSelected(int step);
  void UpdateButtons();
  void RestoreSize();

  MailboxChooser chooser_;
  QTreeWidget* list_;
  QPushButton* move_up_;
  QPushButton* move_down_;
  QPushButton* properties_;
  QPushButton* delete_;
};

}  // namespace tw
