// The "Message templates" window: every template in file order, with add,
// properties and delete (after a confirmation) through the template editor
// and the template store; after each change the list is read again from the
// file.
#pragma once

#include <QDialog>
#include <string>

class QListWidget;
class QPushButton;

namespace tw {

class TfrmTemplates : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTemplates(QWidget* parent = nullptr);

  QListWidget* List() const { return list_; }
  QPushButton* PropertiesButton() const { return properties_; }
  QPushButton* DeleteButton() const { return delete_; }

  // The commands, as the buttons call them.
  void AddNew();
  void ShowProperties();
  void DeleteSelected();
  void Fill();

 signals:
  // An editor was opened, for tests that answer it.
  void EditorOpened(QDialog* editor);

 private:
  std::string SelectedName() const;
  bool RunEditor(QDialog& editor);
  void UpdateButtons();

  QListWidget* list_;
  QPushButton* properties_;
  QPushButton* delete_;
};

void ShowTemplatesWindow(QWidget* parent = nullptr);

}  // namespace tw
