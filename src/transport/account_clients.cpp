#include "transport/account_clients.h"

#include "transport/oauth_tokens.h"

namespace tw {
namespace {

std::string UnreadableSetting(const AccountRecord& account, const char* key, const std::string& value) {
  return "The account '" + account.AccountName + "' has " + key + "=" + value + ", which Tidewing does not know.";
}

// A stored password that cannot be read must not pass for no password: the
// user would be told that none is stored, or the server sent the wrong one.
bool PasswordReadable(const AccountRecord& account, const std::string& problem, std::string& error) {
  if (problem.empty()) return true;
  error = "The password of the account '" + account.AccountName + "' cannot be read: " + problem + ".";
  return false;
}

AccessTokenSource TokensFor(const AccountRecord& account, const AccessTokenSource& tokens) {
  return tokens ? tokens : MakeAccessTokenSource(account);
}

}  // namespace

bool ConfigurePop3Client(const AccountRecord& account, TPimPOP& pop, std::string& error,
                         const AccessTokenSource& tokens) {
  ConnectionSecurity security = ConnectionSecurity::kNone;
  if (!account.Pop3SecurityMode(security)) {
    error = UnreadableSetting(account, "POP3Security", account.POP3Security);
    return false;
  }
  if (!account.UsesOAuth() && !PasswordReadable(account, account.PasswordProblem, error)) return false;
  pop.Host = account.POP3Server;
  pop.Port = std::to_string(account.Pop3PortNumber());
  pop.UserId = account.UserID;
  pop.UserPasswd = account.UsesOAuth() ? "" : account.Password;
  pop.TokenSource = account.UsesOAuth() ? TokensFor(account, tokens) : nullptr;
  pop.Security = security;
  return true;
}

bool ConfigureSmtpClient(const AccountRecord& account, TPimSMTP& smtp, std::string& error,
                         const AccessTokenSource& tokens) {
  ConnectionSecurity security = ConnectionSecurity::kNone;
  AuthSetting auth = AuthSetting::kNone;
  if (!account.SmtpSecurityMode(security)) {
    error = UnreadableSetting(account, "SMTPSecurity", account.SMTPSecurity);
    return false;
  }
  if (!account.SmtpAuthMode(auth)) {
    error = UnreadableSetting(account, "SMTPAuth", account.SMTPAuth);
    return false;
  }
  if (auth != AuthSetting::kNone && !account.UsesOAuth()) {
    // An SMTP password that cannot be read is not "none stored": falling
    // back to the POP3 password would send the server the wrong one.
    const bool own_password = !account.SMTPPassword.empty() || !account.SMTPPasswordProblem.empty();
    if (!PasswordReadable(account, own_password ? account.SMTPPasswordProblem : account.PasswordProblem, error))
      return false;
  }
  smtp.Host = account.SMTPServer;
  smtp.Port = std::to_string(account.SmtpPortNumber());
  smtp.Security = security;
  smtp.Auth = auth;
  smtp.AuthUser = account.SmtpUserName();
  smtp.AuthPassword = account.UsesOAuth() ? "" : account.SmtpPasswordToUse();
  smtp.TokenSource = account.UsesOAuth() ? TokensFor(account, tokens) : nullptr;
  smtp.AllowAuthOverPlain = account.SMTPAuthOverPlain;
  return true;
}

}  // namespace tw
