// What both rule editors share: the criteria line, "Then:" with one option
// per action (the destination mailbox and the sound file beside theirs), and
// OK, which refuses a rule that would store messages in Unsent. Each editor
// adds its options and reads its own rule record.
#pragma once

#include <QDialog>
#include <string>

#include "rules/rule_editing.h"
#include "rules/ui/mailbox_chooser.h"

class QButtonGroup;
class QGridLayout;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace tw {

class CriteriaLine;
class MailboxField;
class SoundFileField;

class RuleEditorBase : public QDialog {
  Q_OBJECT
 public:
  CriteriaLine* Criteria() const { return criteria_; }
  MailboxField* Destination() const { return destination_; }
  SoundFileField* Sound() const { return sound_; }
  QRadioButton* ActionOption(int action) const;
  QPushButton* OkButton() const { return ok_; }

  // OK: accepts unless the rule would store into Unsent.
  void TryAccept();

 protected:
  RuleEditorBase(const char* title, const char* account_item, MailboxChooser chooser, QWidget* parent);

  // Adds the option of `action` in the next row, with `beside` (may be null)
  // next to it.
  void AddActionRow(const char* text, int action, QWidget* beside);
  // After the options: the OK / Cancel row, and choosing a sound selecting
  // `sound_action`.
  void FinishLayout(int sound_action);

  // Checks the option of `action`; for a number with no option (only a
  // hand-edited file holds one) none is checked, so the number is kept.
  void ShowAction(int action);
  // The checked option's action, or `stored` when none is checked.
  int ChosenAction(int stored) const;

  virtual bool StoresInUnsent() const = 0;

  CriteriaLine* criteria_;
  MailboxField* destination_;
  SoundFileField* sound_;

 private:
  QVBoxLayout* layout_;
  QGridLayout* grid_;
  QButtonGroup* actions_;
  QPushButton* ok_ = nullptr;
};

}  // namespace tw
