// The "Add contact group" dialog: one name field; "&OK" only while it holds
// a name, and only for a name that can be a group (the refusal is shown and
// the dialog stays open).
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace tw {

class AddGroupDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AddGroupDialog(QWidget* parent = nullptr);
  QLineEdit* NameField() const { return name_; }
  QPushButton* OkButton() const { return ok_; }
  std::string GroupName() const;

  void accept() override;

 private:
  QLineEdit* name_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Shows the dialog and, on OK, creates the group (CreateGroup). True when a
// group was created.
bool AskAndCreateGroup(QWidget* parent);

}  // namespace tw
