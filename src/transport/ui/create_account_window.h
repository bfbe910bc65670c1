// The "Create new account" window: the account name, who the user is, the
// POP3 login, on a second page the servers, their ports and whether mail
// stays on the server, on a third how the connections are secured and the
// SMTP server authenticated; below the pages whether the new account becomes
// the default. The fields start empty with greyed samples; the ports start
// at the standard ones (POP3 110, SMTP submission 587) and follow the
// security choice (995, 465 with TLS) until the user types a port. "Find
// settings" on the first page fills the servers from the e-mail address.
// "&Done" (enabled while the name is not empty) names the required fields
// still empty and stays open, or hands the form to CreateAccountFromForm; a
// name already taken, in any letter case, is refused and the window stays
// open. "&Cancel" writes nothing.
#pragma once

#include <QDialog>
#include <vector>

#include "transport/account_store.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tw {

// Followed by the names of the empty required fields and a full stop.
inline constexpr const char* kAccountFieldsMissingText = "The account was not created. Please fill in: ";

class OAuthControls;
class FindSettings;

class CreateAccountWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CreateAccountWindow(QWidget* parent = nullptr);

  // What "&Done" does; true when the account was written and the window accepted.
  bool Done();
  QPushButton* DoneButton() const { return done_; }
  FindSettings* Finder() const { return find_settings_; }

 private:
  struct RequiredField {
    QLineEdit* edit;
    const char* label;
  };

  NewAccountForm Form() const;
  std::vector<RequiredField> RequiredFields() const;
  // Reports the empty required fields and shows the first; false when any is empty.
  bool CheckRequiredFields();
  void ProposePorts();
  void FollowAuthentication(bool oauth);

  QTabWidget* pages_;
  QLineEdit* account_name_;
  QLineEdit* your_name_;
  QLineEdit* email_;
  QLineEdit* user_id_;
  QLineEdit* password_;
  OAuthControls* oauth_;
  QLineEdit* pop3_server_;
  QLineEdit* pop3_port_;
  QLineEdit* smtp_server_;
  QLineEdit* smtp_port_;
  QCheckBox* leave_mail_on_server_;
  QComboBox* pop3_security_;
  QComboBox* smtp_security_;
  QComboBox* smtp_auth_;
  QLineEdit* smtp_user_;
  QCheckBox* make_default_;
  bool pop3_port_typed_ = false;
  bool smtp_port_typed_ = false;
  QPushButton* done_;
  FindSettings* find_settings_;
};

// Opens the window modally; true when an account was created.
bool CreateAccount(QWidget* parent = nullptr);

}  // namespace tw
