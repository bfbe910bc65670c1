#include "transport/account_store.h"

#include "app/locations.h"
#include "app/options.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/password_protection.h"
#include "transport/command_text.h"

namespace tw {
namespace {

constexpr const char* kDefaultSection = "Accounts";
constexpr const char* kDefaultKey = "DefaultAccount";

IniFile AccountsFile() { return IniFile(AppLocations().accounts_file); }

bool WriteBoolText(IniFile& file, const std::string& section, const std::string& key, bool value) {
  return file.WriteString(section, key, value ? "1" : "0");
}

bool WritePassword(IniFile& file, const std::string& section, const std::string& password) {
  return file.WriteString(section, "Password", ProtectPassword(password));
}

// True when an account other than `own_name` is called `name`, letter case
// ignored.
bool NameHeldByAnother(const std::string& own_name, const std::string& name) {
  const std::string wanted = UpperCase(name);
  for (const std::string& section : ListAccounts()) {
    if (section != own_name && UpperCase(section) == wanted) return true;
  }
  return false;
}

}  // namespace

int AccountRecord::Pop3PortNumber() const { return PortOrDefault(POP3Port, 110); }
int AccountRecord::SmtpPortNumber() const { return PortOrDefault(SMTPPort, 25); }
std::string AccountRecord::ListedAddress() const { return Email.empty() ? ReplyAddress : Email; }

std::vector<std::string> ListAccounts() { return AccountsFile().ReadSections(); }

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
  account.Password = UnprotectPassword(file.ReadString(name, "Password", ""));
  account.LeaveMailOnServer = file.ReadBool(name, "LeaveMailOnServer", false);
  account.DoNotCheckMail = file.ReadBool(name, "DoNotCheckMail", false);
  account.SignatureToUse = file.ReadString(name, "SignatureToUse", "");
  return account;
}

std::string GetDefaultAccount() { return OptionsFile().ReadString(kDefaultSection, kDefaultKey, ""); }

void SetDefaultAccount(const std::string& name) { OptionsFile().WriteString(kDefaultSection, kDefaultKey, name); }

std::string AccountSignature(const std::string& name) {
  return AccountsFile().ReadString(name, "SignatureToUse", "");
}

bool DeleteAccount(const std::string& name) { return AccountsFile().EraseSection(name); }

RenameAccountOutcome RenameAccount(const std::string& old_name, const std::string& new_name) {
  if (!IsUsableAccountName(new_name)) return RenameAccountOutcome::kUnusableName;
  if (NameHeldByAnother(old_name, new_name)) return RenameAccountOutcome::kNameTaken;
  const std::string& path = AppLocations().accounts_file;
  std::string contents;
  if (!ReadWholeFile(path, contents)) return RenameAccountOutcome::kWriteFailed;
  std::vector<std::string> lines = SplitIntoLines(contents);
  const std::string old_line = "[" + old_name + "]";
  for (std::string& line : lines) {
    if (line == old_line) line = "[" + new_name + "]";
  }
  if (!WriteFileAtomically(path, JoinLinesWithCrLf(lines))) return RenameAccountOutcome::kWriteFailed;
  if (GetDefaultAccount() == old_name) SetDefaultAccount(new_name);
  return RenameAccountOutcome::kRenamed;
}

bool SetCheckMail(const std::string& name, bool on) {
  return AccountsFile().WriteString(name, "DoNotCheckMail", on ? "0" : "-1");
}

bool AccountExists(const std::string& name) { return AccountsFile().SectionExists(name); }

bool IsUsableAccountName(const std::string& name) {
  return !Trim(name).empty() && name.find_first_of("\r\n]") == std::string::npos;
}

CreateAccountOutcome CreateAccountFromForm(const NewAccountForm& form) {
  const std::string& name = form.account_name;
  if (!IsUsableAccountName(name)) return CreateAccountOutcome::kUnusableName;
  if (AccountExists(name)) return CreateAccountOutcome::kDuplicateName;
  IniFile file = AccountsFile();
  bool written = file.WriteString(name, "Name", form.your_name) && file.WriteString(name, "Email", form.email) &&
                 file.WriteString(name, "UserID", form.user_id) && WritePassword(file, name, form.password) &&
                 file.WriteString(name, "POP3Server", form.pop3_server) &&
                 file.WriteString(name, "POP3Port", form.pop3_port) &&
                 file.WriteString(name, "SMTPServer", form.smtp_server) &&
                 file.WriteString(name, "SMTPPort", form.smtp_port) &&
                 WriteBoolText(file, name, "LeaveMailOnServer", form.leave_mail_on_server);
  if (!written) return CreateAccountOutcome::kWriteFailed;
  if (form.make_default) SetDefaultAccount(name);
  return CreateAccountOutcome::kCreated;
}

bool WriteAccountProperties(const AccountRecord& account) {
  IniFile file = AccountsFile();
  const std::string& name = account.AccountName;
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
         file.WriteString(name, "SignatureToUse", account.SignatureToUse);
}

}  // namespace tw
