/*
 * Reads and writes account records as sections of the accounts file, opening the file anew in each
 * operation. Plain settings go straight to their keys, while the secrets pass through
 * account_secrets, which may put them in the keyring and tells the writers here which file keys to
 * change. Security and port texts are kept as typed and interpreted only when asked for, so
 * unknown text survives a read and a write. Properties, security and sign-in have separate
 * writers: WriteAccountProperties ends by calling WriteAccountSecurity, but the sign-in keys are
 * written only by WriteAccountSignIn.
 */
#include "transport/account_store.h"

#include <optional>

#include "app/error_report.h"
#include "app/locations.h"
#include "app/options.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/password_protection.h"
#include "transport/account_secrets.h"
#include "transport/command_text.h"

namespace tw {
namespace {

constexpr const char* kDefaultSection = "Accounts";
constexpr const char* kDefaultKey = "DefaultAccount";

IniFile AccountsFile() { return IniFile(AppLocations().accounts_file); }

bool WriteBoolText(IniFile& file, const std::string& section, const std::string& key, bool value) {
  return file.WriteString(section, key, value ? "1" : "0");
}

// Stores the POP3 password through the placement rules. The keyring may already have changed when
// the file is written. An absent file_value means the Password key must not be touched; with no
// other change either there is nothing to write, and that counts as success.
bool WritePassword(IniFile& file, const std::string& section, const std::string& password) {
  SecretPlacement placement = PlaceAccountSecret(file, section, SecretPurpose::kPop3Password, password);
  if (!placement.stored) return false;
  std::vector<IniValue> values;
  if (placement.file_value) values.push_back({section, "Password", *placement.file_value});
  values.insert(values.end(), placement.place.begin(), placement.place.end());
  return values.empty() || file.WriteValues(values);
}

// True when an account other than `own_name` is called `name`, letter case
// ignored.
bool NameHeldByAnother(const std::string& own_name, const std::string& name) {
  const std::string wanted = UpperCase(name);
  for (const std::string& section : ListAccounts()) {
    // The account's own section is skipped by exact spelling, so "work" may become "Work", while a
    // different section called "WORK" still blocks the name.
    if (section != own_name && UpperCase(section) == wanted) return true;
  }
  return false;
}

}  // namespace

int AccountRecord::Pop3PortNumber() const {
  ConnectionSecurity security = ConnectionSecurity::kNone;
  // The result is dropped on purpose of getting a number only: a port returned here does not show
  // that the security text was valid, so callers that connect must check Pop3SecurityMode as well.
  Pop3SecurityMode(security);
  return PortOrDefault(POP3Port, UsualPop3Port(security));
}

int AccountRecord::SmtpPortNumber() const {
  ConnectionSecurity security = ConnectionSecurity::kNone;
  SmtpSecurityMode(security);
  return PortOrDefault(SMTPPort, UsualSmtpPort(security));
}

bool AccountRecord::Pop3SecurityMode(ConnectionSecurity& security) const {
  // Set before the test because blank text returns true without calling ParseSecurity; the caller
  // then gets kNone.
  security = ConnectionSecurity::kNone;
  return Trim(POP3Security).empty() || ParseSecurity(POP3Security, security);
}

bool AccountRecord::SmtpSecurityMode(ConnectionSecurity& security) const {
  security = ConnectionSecurity::kNone;
  return Trim(SMTPSecurity).empty() || ParseSecurity(SMTPSecurity, security);
}

bool AccountRecord::SmtpAuthMode(AuthSetting& setting) const {
  // As with the security modes, blank text is valid and leaves kNone.
  setting = AuthSetting::kNone;
  return Trim(SMTPAuth).empty() || ParseAuthSetting(SMTPAuth, setting);
}
// Case and surrounding blanks do not matter, so " OAuth2 " counts. Any other text, an unknown one
// included, means signing in with passwords.
bool AccountRecord::UsesOAuth() const { return LowerCase(Trim(Authentication)) == "oauth2"; }

std::string AccountRecord::ListedAddress() const { return Email.empty() ? ReplyAddress : Email; }

std::vector<std::string> ListAccounts() { return AccountsFile().ReadSections(); }

// Reading can also write: each ReadAccountSecret call may move a secret from the file to the
// keyring. AccountName becomes the name as passed in, which may differ in case from the section
// line.
AccountRecord ReadAccount(const std::string& name) {
  IniFile file = AccountsFile();
  AccountRecord account;
  account.AccountName = name;
  account.Name = file.ReadString(name, "Name", "");
  account.Email = file.ReadString(name, "Email", "");
  account.ReplyAddress = file.ReadString(name, "ReplyAddress", "");
  account.Organization = file.ReadString(name, "Organization", "");
  account.POP3Server = file.ReadString(name, "POP3Server", "");
  account.POP3Port = file.ReadString(name, "POP3Port", "");
  account.SMTPServer = file.ReadString(name, "SMTPServer", "");
  account.SMTPPort = file.ReadString(name, "SMTPPort", "");
  account.UserID = file.ReadString(name, "UserID", "");
  // The problem is kept beside the password because an empty password alone cannot tell "none
  // stored" from "stored but unreadable".
  StoredPassword password = ReadAccountSecret(file, name, SecretPurpose::kPop3Password);
  account.Password = password.password;
  account.PasswordProblem = password.problem;
  account.LeaveMailOnServer = file.ReadBool(name, "LeaveMailOnServer", false);
  account.DoNotCheckMail = file.ReadBool(name, "DoNotCheckMail", false);
  account.SignatureToUse = file.ReadString(name, "SignatureToUse", "");
  account.POP3Security = file.ReadString(name, "POP3Security", "");
  account.SMTPSecurity = file.ReadString(name, "SMTPSecurity", "");
  account.SMTPAuth = file.ReadString(name, "SMTPAuth", "");
  account.SMTPUser = file.ReadString(name, "SMTPUser", "");
  StoredPassword smtp_password = ReadAccountSecret(file, name, SecretPurpose::kSmtpPassword);
  account.SMTPPassword = smtp_password.password;
  account.SMTPPasswordProblem = smtp_password.problem;
  account.SMTPAuthOverPlain = file.ReadBool(name, "SMTPAuthOverPlain", false);
  account.Authentication = file.ReadString(name, "Authentication", "");
  account.OAuthProviderName = file.ReadString(name, "OAuthProvider", "");
  StoredPassword refresh_token = ReadAccountSecret(file, name, SecretPurpose::kOAuthRefreshToken);
  account.OAuthRefreshToken = refresh_token.password;
  account.OAuthRefreshTokenProblem = refresh_token.problem;
  return account;
}

std::string GetDefaultAccount() { return OptionsFile().ReadString(kDefaultSection, kDefaultKey, ""); }

void SetDefaultAccount(const std::string& name) { OptionsFile().WriteString(kDefaultSection, kDefaultKey, name); }

std::string AccountSignature(const std::string& name) {
  return AccountsFile().ReadString(name, "SignatureToUse", "");
}

bool DeleteAccount(const std::string& name) {
  IniFile file = AccountsFile();
  // Taken before the section goes, because afterwards the lookup would find nothing and return the
  // caller's spelling. Deleting "work" must erase the keyring items of "Work", which are matched
  // exactly.
  const std::string stored_name = StoredAccountName(file, name);
  // The file comes first: if it cannot be written, the account remains and so do its keyring
  // secrets.
  if (!file.EraseSection(name)) return false;
  EraseAccountSecrets(stored_name);
  return true;
}

RenameAccountOutcome RenameAccount(const std::string& old_name, const std::string& new_name) {
  if (!IsUsableAccountName(new_name)) return RenameAccountOutcome::kUnusableName;
  if (NameHeldByAnother(old_name, new_name)) return RenameAccountOutcome::kNameTaken;
  if (AccountsFile().RenameSection(old_name, new_name) == IniFile::RenameOutcome::kWriteFailed)
    return RenameAccountOutcome::kWriteFailed;
  // With equal names the move would write each item over itself and then erase it, losing the
  // secrets. The move also waits until the file has been renamed, so a failed write leaves the
  // items under the name still in use.
  if (new_name != old_name) MoveAccountSecrets(old_name, new_name);
  if (GetDefaultAccount() == old_name) SetDefaultAccount(new_name);
  return RenameAccountOutcome::kRenamed;
}

bool SetCheckMail(const std::string& name, bool on) {
  // The key has the opposite sense of the parameter: switching checking on stores "0".
  return AccountsFile().WriteString(name, "DoNotCheckMail", on ? "0" : "-1");
}

bool AccountExists(const std::string& name) { return AccountsFile().SectionExists(name); }

bool IsUsableAccountName(const std::string& name) {
  return !Trim(name).empty() && name.find_first_of("\r\n]") == std::string::npos;
}

CreateAccountOutcome CreateAccountFromForm(const NewAccountForm& form) {
  const std::string& name = form.account_name;
  // Both checks come before the first write, so a refused name leaves the file and the keyring
  // untouched.
  if (!IsUsableAccountName(name)) return CreateAccountOutcome::kUnusableName;
  if (AccountExists(name)) return CreateAccountOutcome::kDuplicateName;
  IniFile file = AccountsFile();
  // The chain stops at the first write that fails; the optional keys are then skipped and the
  // default account is not changed.
  bool written = file.WriteString(name, "Name", form.your_name) && file.WriteString(name, "Email", form.email) &&
                 file.WriteString(name, "UserID", form.user_id) && WritePassword(file, name, form.password) &&
                 file.WriteString(name, "POP3Server", form.pop3_server) &&
                 file.WriteString(name, "POP3Port", form.pop3_port) &&
                 file.WriteString(name, "SMTPServer", form.smtp_server) &&
                 file.WriteString(name, "SMTPPort", form.smtp_port) &&
                 WriteBoolText(file, name, "LeaveMailOnServer", form.leave_mail_on_server);
  for (const auto& [key, value] : {std::pair<const char*, const std::string&>{"POP3Security", form.pop3_security},
                                   {"SMTPSecurity", form.smtp_security},
                                   {"SMTPAuth", form.smtp_auth},
                                   {"SMTPUser", form.smtp_user}}) {
    // An empty choice leaves its key out of the file, and a missing key reads back as empty: no
    // security, no SMTP authentication, or UserID as the SMTP user.
    if (written && !value.empty()) written = file.WriteString(name, key, value);
  }
  if (!written) return CreateAccountOutcome::kWriteFailed;
  if (form.make_default) SetDefaultAccount(name);
  return CreateAccountOutcome::kCreated;
}

bool WriteAccountProperties(const AccountRecord& account) {
  IniFile file = AccountsFile();
  const std::string& name = account.AccountName;
  // The order of the chain is the order in which keys are added to a new section, and a failure
  // stops everything after it, the security keys included.
  return file.WriteString(name, "Name", account.Name) && file.WriteString(name, "Email", account.Email) &&
         file.WriteString(name, "ReplyAddress", account.ReplyAddress) &&
         file.WriteString(name, "Organization", account.Organization) &&
         file.WriteString(name, "POP3Server", account.POP3Server) &&
         file.WriteString(name, "SMTPServer", account.SMTPServer) &&
         file.WriteString(name, "UserID", account.UserID) && WritePassword(file, name, account.Password) &&
         file.WriteString(name, "POP3Port", account.POP3Port) &&
         file.WriteString(name, "SMTPPort", account.SMTPPort) &&
         WriteBoolText(file, name, "LeaveMailOnServer", account.LeaveMailOnServer) &&
         WriteBoolText(file, name, "DoNotCheckMail", account.DoNotCheckMail) &&
         file.WriteString(name, "SignatureToUse", account.SignatureToUse) && WriteAccountSecurity(account);
}

bool WriteAccountSecurity(const AccountRecord& account) {
  IniFile file = AccountsFile();
  const std::string& name = account.AccountName;
  // Runs before the keys are collected, because it decides whether SMTPPassword gets a new value,
  // an empty one or none at all. If the password can be stored nowhere, none of the security keys
  // are written.
  SecretPlacement smtp_password = PlaceAccountSecret(file, name, SecretPurpose::kSmtpPassword, account.SMTPPassword);
  if (!smtp_password.stored) return false;
  // The empty fallback never reaches the file: without a file_value the key is skipped in the loop
  // below.
  const std::string smtp_password_value = smtp_password.file_value.value_or("");
  struct Key {
    const char* key;
    std::string value;
    bool is_default;
  };
  // Each entry knows whether its value equals the default. "none" is matched exactly, so another
  // spelling such as "None" counts as a set value and is written as it stands.
  const Key keys[] = {
      {"POP3Security", account.POP3Security, Trim(account.POP3Security).empty() || account.POP3Security == "none"},
      {"SMTPSecurity", account.SMTPSecurity, Trim(account.SMTPSecurity).empty() || account.SMTPSecurity == "none"},
      {"SMTPAuth", account.SMTPAuth, Trim(account.SMTPAuth).empty() || account.SMTPAuth == "none"},
      {"SMTPUser", account.SMTPUser, account.SMTPUser.empty()},
      {"SMTPPassword", smtp_password_value, smtp_password_value.empty()},
      {"SMTPAuthOverPlain", account.SMTPAuthOverPlain ? "1" : "0", !account.SMTPAuthOverPlain},
  };
  std::vector<IniValue> values;
  for (const Key& key : keys) {
    bool kept = !smtp_password.file_value && std::string(key.key) == "SMTPPassword";
    // A default is written only over a key that exists. Going from "tls" back to "none" must
    // replace the stored "tls", while an account that never had the key does not gain one.
    if (!kept && (!key.is_default || file.ValueExists(name, key.key))) values.push_back({name, key.key, key.value});
  }
  // The mark saying where the password is kept goes out in the same call as the password key, so
  // the two change together.
  values.insert(values.end(), smtp_password.place.begin(), smtp_password.place.end());
  return values.empty() || file.WriteValues(values);
}

// Follows the pattern of WriteAccountSecurity, with empty as the only default: clearing
// Authentication writes "" if the key exists and adds nothing if it does not.
bool WriteAccountSignIn(const AccountRecord& account) {
  IniFile file = AccountsFile();
  const std::string& name = account.AccountName;
  SecretPlacement refresh_token =
      PlaceAccountSecret(file, name, SecretPurpose::kOAuthRefreshToken, account.OAuthRefreshToken);
  if (!refresh_token.stored) return false;
  std::vector<IniValue> values;
  for (const auto& [key, value] : {std::pair<const char*, std::string>{"Authentication", account.Authentication},
                                   {"OAuthProvider", account.OAuthProviderName},
                                   {"OAuthRefreshToken", refresh_token.file_value.value_or("")}}) {
    // A refresh token that could not be read, or whose keyring does not answer, is left alone
    // instead of being overwritten with "".
    bool kept = !refresh_token.file_value && std::string(key) == "OAuthRefreshToken";
    if (!kept && (!value.empty() || file.ValueExists(name, key))) values.push_back({name, key, value});
  }
  values.insert(values.end(), refresh_token.place.begin(), refresh_token.place.end());
  return values.empty() || file.WriteValues(values);
}

namespace {

// Compares text, not numbers. With usual ports 110 and 995 and 995 proposed, "110" or " 110 "
// becomes "995", while "1100" matches neither and comes back exactly as typed, blanks included.
std::string PortForSecurity(const std::string& port_text, std::initializer_list<int> usual_ports, int proposed) {
  std::string trimmed = Trim(port_text);
  if (trimmed.empty()) return std::to_string(proposed);
  for (int port : usual_ports) {
    if (trimmed == std::to_string(port)) return std::to_string(proposed);
  }
  return port_text;
}

}  // namespace

std::string Pop3PortForSecurity(const std::string& port_text, ConnectionSecurity security) {
  return PortForSecurity(port_text, {110, 995}, UsualPop3Port(security));
}

std::string SmtpPortForSecurity(const std::string& port_text, ConnectionSecurity security) {
  // All three usual ports are listed whatever the mode, so a port proposed for one mode is
  // replaced again at the next change, but a custom one such as "2525" stays.
  return PortForSecurity(port_text, {25, 465, 587}, UsualSmtpPort(security));
}

std::string NewAccountSmtpPortForSecurity(const std::string& port_text, ConnectionSecurity security) {
  // The form starts with "25", which is in the list, so the first change of mode replaces it with
  // the submission port.
  return PortForSecurity(port_text, {25, 465, 587}, SubmissionSmtpPort(security));
}

}  // namespace tw
