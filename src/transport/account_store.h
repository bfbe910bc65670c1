// The mail accounts: one section of TW35_Accounts.ini per account, named by
// the account, in file order; the default account's name in [Accounts]
// DefaultAccount of the options file. Every call reads or writes the files
// at once (nothing is cached). The passwords and the refresh token are kept
// in the desktop keyring when one answers, else stored protected
// (ProtectPassword) in the file (see account_secrets.h), and handed out in
// clear only in memory; a value in the older scrambled form is still read. The windows of src/transport/ui call
// these operations and hold no logic of their own.
#pragma once

#include <string>
#include <vector>

#include "transport/connection_security.h"
#include "transport/sasl_mechanisms.h"

namespace tw {

struct AccountRecord {
  std::string AccountName;  // the section name
  std::string Name;         // the user's display name
  std::string Email;
  std::string ReplyAddress;
  std::string Organization;
  std::string POP3Server;
  std::string POP3Port;  // as stored; Pop3PortNumber() applies the default
  std::string SMTPServer;
  std::string SMTPPort;  // as stored; SmtpPortNumber() applies the default
  std::string UserID;
  std::string Password;  // in clear; "" when none is stored or it cannot be read
  // Why the stored Password cannot be read (a clause naming the key file);
  // empty when it was read or none is stored.
  std::string PasswordProblem;
  bool LeaveMailOnServer = false;
  bool DoNotCheckMail = false;
  std::string SignatureToUse;
  // Security, read with defaults that keep an account as it always was:
  // "" reads as "none" (clear text, no SMTP authentication).
  std::string POP3Security;  // "none", "starttls", "tls"
  std::string SMTPSecurity;
  std::string SMTPAuth;      // "none", "auto", "plain", "login", "cram-md5", "scram-sha-256"
  std::string SMTPUser;      // "" means UserID
  std::string SMTPPassword;  // in clear; "" means the POP3 password
  std::string SMTPPasswordProblem;  // as PasswordProblem, for SMTPPassword
  bool SMTPAuthOverPlain = false;  // the SMTP password may go over clear text
  // How the account logs in to both servers: "" or "password" with the
  // passwords above, "oauth2" with an access token of OAuthProviderName's,
  // got with the refresh token that the sign-in kept.
  std::string Authentication;
  std::string OAuthProviderName;  // the key OAuthProvider
  std::string OAuthRefreshToken;  // in clear; stored protected like Password
  std::string OAuthRefreshTokenProblem;  // as PasswordProblem, for the refresh token

  bool UsesOAuth() const;

  // The usual port of the security mode (110 / 995, 25 / 587 / 465) when the
  // stored port is missing or not a number.
  int Pop3PortNumber() const;
  int SmtpPortNumber() const;
  // The modes as the clients take them; false when the stored text is none
  // of the names (the account is then not used: guessing could mean clear text).
  bool Pop3SecurityMode(ConnectionSecurity& security) const;
  bool SmtpSecurityMode(ConnectionSecurity& security) const;
  bool SmtpAuthMode(AuthSetting& setting) const;
  std::string SmtpUserName() const { return SMTPUser.empty() ? UserID : SMTPUser; }
  std::string SmtpPasswordToUse() const { return SMTPPassword.empty() ? Password : SMTPPassword; }
  // The address the accounts list shows: Email, else ReplyAddress.
  std::string ListedAddress() const;
};

// Section names in file order; empty when the file is missing.
std::vector<std::string> ListAccounts();
AccountRecord ReadAccount(const std::string& name);
std::string GetDefaultAccount();
void SetDefaultAccount(const std::string& name);
std::string AccountSignature(const std::string& name);
// Erases the whole section and the account's keyring items; the default
// account setting stays as it is.
bool DeleteAccount(const std::string& name);
enum class RenameAccountOutcome { kRenamed, kNameTaken, kUnusableName, kWriteFailed };

// Renames the section line in place (keys and order unchanged) and moves the
// default along when it named the old account. A name another account holds,
// letter case ignored, is refused: readers match sections without case, so
// the second section of one name would hide an account. A change of case
// of the account's own name is allowed. The keyring items move along.
RenameAccountOutcome RenameAccount(const std::string& old_name, const std::string& new_name);
// On: the account takes part in "check all" (DoNotCheckMail "0"); off: "-1".
bool SetCheckMail(const std::string& name, bool on);

// True when a section of that name exists, compared without regard to case.
bool AccountExists(const std::string& name);
// An account name must be non-empty and hold neither a line break nor "]",
// which would break the section line of the file.
bool IsUsableAccountName(const std::string& name);

// What the create-account window collects.
struct NewAccountForm {
  std::string account_name;
  std::string your_name;
  std::string email;
  std::string user_id;
  std::string password;
  std::string pop3_server;
  std::string pop3_port = "110";
  std::string smtp_server;
  std::string smtp_port = "25";
  bool leave_mail_on_server = false;
  bool make_default = true;
  // Written only when not empty, after the keys above.
  std::string pop3_security;
  std::string smtp_security;
  std::string smtp_auth;
  std::string smtp_user;
};

enum class CreateAccountOutcome { kCreated, kDuplicateName, kUnusableName, kWriteFailed };

inline constexpr const char* kDuplicateAccountText = "An account with the same name already exists!";
inline constexpr const char* kTakenAccountNameText = "Another account already has this name!";
inline constexpr const char* kUnusableAccountNameText =
    "An account name cannot be empty or contain a line break or \"]\".";

// Passwords are stored protected. An empty password written over a stored
// one that cannot be read (its key file damaged) leaves the stored one as it
// is: the window showed it empty because it could not be read, not because
// the user cleared it. A password that cannot be protected is reported and
// the write fails; the stored value stays.
//
// Writes Name, Email, UserID, Password (protected), POP3Server, POP3Port,
// SMTPServer, SMTPPort and LeaveMailOnServer, in that order, and makes the
// account the default when asked. Nothing is written for a taken name.
CreateAccountOutcome CreateAccountFromForm(const NewAccountForm& form);
// Writes Authentication, OAuthProvider and OAuthRefreshToken (protected),
// each one that is set or already in the file.
bool WriteAccountSignIn(const AccountRecord& account);
// Writes all thirteen keys of the properties window, in its order, empty
// values included; the password is stored protected. Then the security keys
// (SMTPPassword protected like Password): each one that differs from its
// default or is already in the file, so that an account that never used
// them keeps the keys it had.
bool WriteAccountProperties(const AccountRecord& account);
bool WriteAccountSecurity(const AccountRecord& account);

// The port a port field should show after the security mode changed: the
// new mode's usual port while the field is empty or holds a usual port of
// the protocol; a port the user chose stays.
std::string Pop3PortForSecurity(const std::string& port_text, ConnectionSecurity security);
std::string SmtpPortForSecurity(const std::string& port_text, ConnectionSecurity security);
// The same for a new account, whose sending port is the submission port.
std::string NewAccountSmtpPortForSecurity(const std::string& port_text, ConnectionSecurity security);

}  // namespace tw
