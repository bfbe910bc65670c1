// An account's settings as the clients get them, and an account whose
// security keys cannot be read, which is refused rather than used in clear text.
#include "transport/account_clients.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// Checks how the text settings of one account become the fields of a POP3 and an SMTP client.
// Every test begins with the record built here, changes a few fields and passes it to the two
// Configure functions, which return false and fill an error text when they refuse. No port is set
// here, so the expected ports follow from the security names. Each call builds a new record, so a
// change in one test or case never reaches the next.
AccountRecord SecureAccount() {
  AccountRecord account;
  account.AccountName = "Work";
  account.POP3Server = "pop.example.org";
  account.SMTPServer = "smtp.example.org";
  account.UserID = "alice";
  account.Password = "pop-pw";
  account.POP3Security = "tls";
  account.SMTPSecurity = "starttls";
  account.SMTPAuth = "auto";
  return account;
}

TEST(AccountClientsTest, ClientsGetTheAccountsServersSecurityAndLogin) {
  AccountRecord account = SecureAccount();
  TPimPOP pop;
  TPimSMTP smtp;
  std::string error;
  ASSERT_TRUE(ConfigurePop3Client(account, pop, error));
  ASSERT_TRUE(ConfigureSmtpClient(account, smtp, error));
  EXPECT_EQ(pop.Host, "pop.example.org");
  // The record names no port, so "tls" gives 995 here and "starttls" gives 587 for SMTP below.
  EXPECT_EQ(pop.Port, "995");
  EXPECT_EQ(pop.Security, ConnectionSecurity::kTls);
  EXPECT_EQ(pop.UserPasswd, "pop-pw");
  EXPECT_EQ(smtp.Port, "587");
  EXPECT_EQ(smtp.Security, ConnectionSecurity::kStartTls);
  EXPECT_EQ(smtp.Auth, AuthSetting::kAuto);
  EXPECT_EQ(smtp.AuthUser, "alice");  // SMTPUser empty: the POP3 user
  EXPECT_EQ(smtp.AuthPassword, "pop-pw");
  EXPECT_FALSE(smtp.AllowAuthOverPlain);

  account.SMTPUser = "alice@example.org";
  account.SMTPPassword = "smtp-pw";
  account.SMTPAuthOverPlain = true;
  // The same client is set up a second time, so the account's own SMTP login has to replace the
  // "alice" and "pop-pw" left by the first call.
  ASSERT_TRUE(ConfigureSmtpClient(account, smtp, error));
  EXPECT_EQ(smtp.AuthUser, "alice@example.org");
  EXPECT_EQ(smtp.AuthPassword, "smtp-pw");
  EXPECT_TRUE(smtp.AllowAuthOverPlain);
}

TEST(AccountClientsTest, UnreadableSecurityKeysRefuseTheAccount) {
  struct Case {
    std::string AccountRecord::*key;
    std::string value;
    bool pop3;
    std::string error;
  };
  const Case cases[] = {
      {&AccountRecord::POP3Security, "ssl", true, "The account 'Work' has POP3Security=ssl, which Tidewing does not know."},
      {&AccountRecord::SMTPSecurity, "yes", false, "The account 'Work' has SMTPSecurity=yes, which Tidewing does not know."},
      {&AccountRecord::SMTPAuth, "ntlm", false, "The account 'Work' has SMTPAuth=ntlm, which Tidewing does not know."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    AccountRecord account = SecureAccount();
    // Only this key is spoiled and the others keep the good values of SecureAccount, so the
    // refusal can come from nothing else.
    account.*c.key = c.value;
    TPimPOP pop;
    TPimSMTP smtp;
    std::string error;
    EXPECT_FALSE(c.pop3 ? ConfigurePop3Client(account, pop, error) : ConfigureSmtpClient(account, smtp, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(AccountClientsTest, AStoredPasswordThatCannotBeReadRefusesTheAccount) {
  const std::string problem = "the key file /data/tidewing/secret.key is damaged (7 bytes instead of 32)";
  // Both sides report in the same words, whether the POP3 or the SMTP password is the one that
  // failed.
  const std::string error_text = "The password of the account 'Work' cannot be read: " + problem + ".";
  struct Case {
    const char* what;
    std::string AccountRecord::*problem_key;
    std::string smtp_password;
    std::string smtp_auth;
    bool pop3_ok, smtp_ok;
  };
  for (const Case& c : std::vector<Case>{
           {"POP3 password", &AccountRecord::PasswordProblem, "", "auto", false, false},
           // SMTP has its own password: only the POP3 side is refused.
           {"POP3 password, SMTP own", &AccountRecord::PasswordProblem, "smtp-pw", "auto", false, true},
           // Never the POP3 password in place of an SMTP one that cannot be read.
           {"SMTP password", &AccountRecord::SMTPPasswordProblem, "", "auto", true, false},
           {"SMTP password, no authentication", &AccountRecord::SMTPPasswordProblem, "", "none", true, true},
       }) {
    SCOPED_TRACE(c.what);
    AccountRecord account = SecureAccount();
    // An unreadable password arrives as an empty field plus a problem text. In the SMTP rows the
    // POP3 password stays "pop-pw", so a wrong fallback to it would let the client through and
    // fail the test.
    if (c.problem_key == &AccountRecord::PasswordProblem) account.Password = "";
    account.*c.problem_key = problem;
    account.SMTPPassword = c.smtp_password;
    account.SMTPAuth = c.smtp_auth;
    TPimPOP pop;
    TPimSMTP smtp;
    // Two strings, because both clients are set up in each case and a success must leave its own
    // text empty.
    std::string pop3_error, smtp_error;
    EXPECT_EQ(ConfigurePop3Client(account, pop, pop3_error), c.pop3_ok);
    EXPECT_EQ(pop3_error, c.pop3_ok ? "" : error_text);
    EXPECT_EQ(ConfigureSmtpClient(account, smtp, smtp_error), c.smtp_ok);
    EXPECT_EQ(smtp_error, c.smtp_ok ? "" : error_text);
  }
}

TEST(AccountClientsTest, AnOAuthAccountsClientsGetATokenSourceAndNoPassword) {
  AccountRecord account = SecureAccount();
  account.Authentication = "OAuth2";
  account.SMTPAuth = "none";
  // A password that cannot be read is no reason to refuse an account that
  // never sends one.
  account.PasswordProblem = "the key file is damaged";
  int asked = 0;
  // Captured by reference, so a request through either client raises the same counter.
  AccessTokenSource tokens = [&](bool) {
    ++asked;
    return AccessTokenResult{"token", "", false};
  };
  TPimPOP pop;
  TPimSMTP smtp;
  std::string error;
  ASSERT_TRUE(ConfigurePop3Client(account, pop, error, tokens)) << error;
  ASSERT_TRUE(ConfigureSmtpClient(account, smtp, error, tokens)) << error;
  EXPECT_EQ(pop.UserPasswd, "");
  EXPECT_EQ(smtp.AuthPassword, "");
  ASSERT_TRUE(pop.TokenSource);
  ASSERT_TRUE(smtp.TokenSource);
  EXPECT_EQ(pop.TokenSource(false).token, "token");
  EXPECT_EQ(smtp.TokenSource(true).token, "token");
  // One request through each client makes 2, so setting the clients up asked for no token.
  EXPECT_EQ(asked, 2);

  // Without a source of the caller's, the account's own.
  TPimPOP own;
  ASSERT_TRUE(ConfigurePop3Client(account, own, error)) << error;
  EXPECT_TRUE(own.TokenSource);

  // A password account never gets one, even when handed one.
  account.Authentication = "password";
  // With the problem still set, a password account would be refused, as the test above shows.
  account.PasswordProblem.clear();
  TPimPOP password_pop;
  ASSERT_TRUE(ConfigurePop3Client(account, password_pop, error, tokens));
  EXPECT_FALSE(password_pop.TokenSource);
  EXPECT_EQ(password_pop.UserPasswd, "pop-pw");
}

}  // namespace
}  // namespace tw
