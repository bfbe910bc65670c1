// The "Account properties" window: five pages (personal info, servers and
// login, ports and mail handling, signature, security) filled from one
// account. "&OK" writes all thirteen keys as shown through
// WriteAccountProperties, the password protected, and the security keys
// that are set; "&Cancel" writes nothing. Choosing a security mode proposes
// its usual port while the port field holds a usual one. "Find settings" on
// the server page fills the servers from the e-mail address.
#pragma once

#include <QDialog>

#include "transport/account_store.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace tw {

class OAuthControls;
class FindSettings;

class AccountPropertiesWindow : public QDialog {
  Q_OBJECT
 public:
  AccountPropertiesWindow(const std::string& account_name, QWidget* parent = nullptr);

  // What "&OK" does; true when the account was written and the window accepted.
  bool Save();
  FindSettings* Finder() const { return find_settings_; }

 private:
  QLineEdit* AddField(QWidget* page, const char* label, const char* object_name, const std::string& value);
  QCheckBox* AddCheck(QWidget* page, const char* text, const char* object_name, bool checked);
  void FillPersonalPage(const AccountRecord& account);
  void FillServerPage(const AccountRecord& account);
  void FillAdvancedPage(const AccountRecord& account);
  void FillSignaturePage(const AccountRecord& account);
  void FillSecurityPage(const AccountRecord& account);
  void ProposePorts();
  void FollowAuthentication(bool oauth);
  AccountRecord Shown() const;
  std::string ChosenSignature() const;

  std::string account_name_;
  AccountRecord read_;  // as read, so fields left alone are written back byte for byte
  QTabWidget* pages_;
  QLineEdit* name_;
  QLineEdit* email_;
  QLineEdit* reply_address_;
  QLineEdit* organization_;
  QLineEdit* pop3_server_;
  QLineEdit* smtp_server_;
  QLineEdit* user_id_;
  QLineEdit* password_;
  OAuthControls* oauth_;
  QLineEdit* pop3_port_;
  QLineEdit* smtp_port_;
  QCheckBox* leave_mail_on_server_;
  QCheckBox* do_not_check_mail_;
  QComboBox* signature_;
  QComboBox* pop3_security_;
  QComboBox* smtp_security_;
  QComboBox* smtp_auth_;
  QLineEdit* smtp_user_;
  QLineEdit* smtp_password_;
  QCheckBox* smtp_auth_over_plain_;
  FindSettings* find_settings_;
};

// Opens the window on an account; true when it was saved.
bool EditAccount(const std::string& name, QWidget* parent = nullptr);

}  // namespace tw
