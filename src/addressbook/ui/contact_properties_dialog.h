// The "Contact properties" dialog: every field of one contact on five pages
// (General, Home, Work, Personal, Other). "&OK" writes the record back into
// the contact's group; "&Cancel" writes nothing. The full name is shown but
// not edited here (renaming is done in the lists).
#pragma once

#include <QDialog>
#include <map>
#include <string>

#include "addressbook/contact.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tw {

class ContactPropertiesDialog : public QDialog {
  Q_OBJECT
 public:
  ContactPropertiesDialog(const std::string& full_name, const std::string& group, QWidget* parent = nullptr);

  // The line edit of a field by its INI key ("NickName", "Email", ...).
  QLineEdit* Field(const std::string& key) const;
  QPlainTextEdit* NotesField() const { return notes_; }
  QComboBox* GenderBox() const { return gender_; }
  QComboBox* AccountBox() const { return account_; }
  QComboBox* SignatureBox() const { return signature_; }
  QCheckBox* ShowInPaneBox() const { return show_in_pane_; }
  QPushButton* SendMailButton() const { return send_mail_; }
  QPushButton* SendSecondaryButton() const { return send_secondary_; }
  QPushButton* VisitHomePageButton() const { return visit_home_page_; }
  QTabWidget* Pages() const { return pages_; }
  // The record as the fields hold it now.
  cContact Edited() const;

  // Writes the record; stays open when the file could not be written.
  void accept() override;

 private:
  QWidget* BuildGeneralPage();
  struct PageField {
    const char* label;
    const char* key;
    const std::string& value;
  };
  QWidget* BuildPage(const std::vector<PageField>& fields);
  QWidget* BuildPersonalPage();
  QWidget* BuildOtherPage();
  QLineEdit* AddField(const std::string& key, const std::string& value);

  cContact contact_;
  std::string group_;
  std::map<std::string, QLineEdit*> fields_;
  QPlainTextEdit* notes_ = nullptr;
  QComboBox* gender_ = nullptr;
  QComboBox* account_ = nullptr;
  QComboBox* signature_ = nullptr;
  QCheckBox* show_in_pane_ = nullptr;
  QPushButton* send_mail_ = nullptr;
  QPushButton* send_secondary_ = nullptr;
  QPushButton* visit_home_page_ = nullptr;
  QTabWidget* pages_ = nullptr;
};

// Shows the dialog; true when the user pressed OK and the contact was written.
bool EditContactProperties(QWidget* owner, const std::string& full_name, const std::string& group);

}  // namespace tw
