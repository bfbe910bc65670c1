// An account's settings as the clients get them, and an account whose
// security keys cannot be read, which is refused rather than used in clear text.
#include "transport/account_clients.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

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
    account.*c.key = c.value;
    TPimPOP pop;
    TPimSMTP smtp;
    std::string error;
    EXPECT_FALSE(c.pop3 ? ConfigurePop3Client(account, pop, error) : ConfigureSmtpClient(account, smtp, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace tw
