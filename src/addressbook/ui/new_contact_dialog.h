// The "New contact" dialog: a full name, an address and the group to add the
// contact to. "&OK" is enabled only while the name is not empty; a name that
// cannot be a contact's is refused with its reason and the dialog stays open.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tw {

class TfrmNewContact : public QDialog {
  Q_OBJECT
 public:
  // Prefilled with `full_name` and `address`; `group` selected in the list
  // (the first group when it is not one).
  TfrmNewContact(const std::string& group, const std::string& address, const std::string& full_name,
                   QWidget* parent = nullptr);
  QLineEdit* NameField() const { return name_; }
  QLineEdit* AddressField() const { return address_; }
  QListWidget* GroupList() const { return groups_; }
  QPushButton* OkButton() const { return ok_; }
  std::string ChosenGroup() const;

  // Adds the contact (AddContact); closes only when it was added.
  void accept() override;

 private:
  QLineEdit* name_ = nullptr;
  QLineEdit* address_ = nullptr;
  QListWidget* groups_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Shows the dialog; true when a contact was added, `chosen_group` then
// naming the group it went to.
bool NewContact(const std::string& group, const std::string& address, const std::string& full_name,
                QWidget* parent = nullptr, std::string* chosen_group = nullptr);

}  // namespace tw
