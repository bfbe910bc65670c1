// The POP3 and SMTP passwords of an account are used against the real
// Dovecot and SMTP server through the account store, the clients with their
// communication logs written as the POP3 and SMTP logs (a POP3 login with
// AUTH PLAIN through STLS, an SMTP login with each AUTH mechanism), and
// tidewing-cli; afterwards no file anywhere below the test's folder
// (settings, logs, key, command output) holds either password in clear, nor
// in the base64 forms an AUTH exchange sends.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/locations.h"
#include "app/log_file.h"
#include "integration/peer_environment.h"
#include "platform/file_system.h"
#include "support/app_fixture.h"
#include "support/scoped_environment.h"
#include "transport/account_clients.h"
#include "transport/account_store.h"
#include "transport/pim_pop.h"
#include "transport/pim_smtp.h"
#include "transport/sasl_mechanisms.h"

namespace tw {
namespace {

// Every file below `folder`, at any depth.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (const std::string& name : ListDirectory(folder)) {
    std::string path = WithTrailingSlash(folder) + name;
    if (DirectoryExists(path)) {
      std::vector<std::string> inner = FilesBelow(path);
      files.insert(files.end(), inner.begin(), inner.end());
    } else {
      files.push_back(path);
    }
  }
  return files;
}

class PasswordExposureTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    TW_REQUIRE_PEER(peer);
    TW_REQUIRE_PEER(smtp_peer);
    AppFixture::SetUp();
  }

  // One session the way the get-mail task runs it, its dialogue logged.
  void RunLoggedSession(const std::string& account_name) {
    AccountRecord account = ReadAccount(account_name);
    TPimPOP pop;
    std::string error;
    ASSERT_TRUE(ConfigurePop3Client(account, pop, error)) << error;
    std::vector<std::string> log;
    pop.OnSendTextToSocket = [&](TPimPOP&, const std::string& text) { log.push_back(text); };
    pop.OnReceiveTextFromSocket = [&](TPimPOP&, const std::string& text) { log.push_back(text); };
    pop.OnError = [&](TPimPOP&, int code, const std::string& text) {
      log.push_back("Error #" + std::to_string(code) + ": " + text);
    };
    pop.Connect();
    if (pop.Login()) {
      pop.GetMessageCount();
      pop.Quit();
    }
    ASSERT_TRUE(AppendToLog(AppLocations().pop3_log, log));
    communication_log.insert(communication_log.end(), log.begin(), log.end());
  }

  // One sending session with `auth`, the way the send task runs it.
  void RunLoggedSmtpSession(const std::string& account_name, AuthSetting auth) {
    AccountRecord account = ReadAccount(account_name);
    TPimSMTP smtp;
    std::string error;
    ASSERT_TRUE(ConfigureSmtpClient(account, smtp, error)) << error;
    smtp.Auth = auth;
    std::vector<std::string> log;
    smtp.OnSendTextToSocket = [&](TPimSMTP&, const std::string& text) { log.push_back(text); };
    smtp.OnReceiveTextFromSocket = [&](TPimSMTP&, const std::string& text) { log.push_back(text); };
    smtp.OnError = [&](TPimSMTP&, int code, const std::string& text) {
      log.push_back("Error #" + std::to_string(code) + ": " + text);
    };
    smtp.Connect();
    EXPECT_TRUE(smtp.Connected()) << AuthSettingName(auth) << ": " << (log.empty() ? "" : log.back());
    if (smtp.Connected()) {
      TPimMsg message;
      message.From = "tidewing@example.org";
      message.SendTo = "exposure@example.org";
      message.Subject = "Exposure check";
      message.Text = {"Body"};
      EXPECT_TRUE(smtp.SendMail(message));
      smtp.Quit();
    }
    ASSERT_TRUE(AppendToLog(AppLocations().smtp_log, log));
    communication_log.insert(communication_log.end(), log.begin(), log.end());
  }

  testing::Pop3Peer peer;
  testing::SmtpPeer smtp_peer;
  std::vector<std::string> communication_log;
};

TEST_F(PasswordExposureTest, PasswordNeverReachesAFileOrTheLogInClear) {
  const std::string& password = peer.password;
  // Each test server's certificate comes from a test CA of its own: OpenSSL
  // gets both in one file.
  std::string both_cas = testing::ReadTestFile(peer.ca_file) + testing::ReadTestFile(smtp_peer.ca_file);
  testing::WriteTestFile(home_.File("test-cas.pem"), both_cas);
  testing::ScopedEnvironment ca("SSL_CERT_FILE", home_.File("test-cas.pem"));
  NewAccountForm form;
  form.account_name = "Dovecot";
  form.email = "tidewing@example.org";
  form.user_id = peer.user;
  form.password = password;
  form.pop3_server = "127.0.0.1";
  form.pop3_port = peer.port;
  form.smtp_server = "127.0.0.1";
  form.smtp_port = smtp_peer.submission_port;
  ASSERT_EQ(CreateAccountFromForm(form), CreateAccountOutcome::kCreated);
  AccountRecord account = ReadAccount("Dovecot");
  ASSERT_EQ(account.Password, password);
  ASSERT_TRUE(WriteAccountProperties(account));  // a save from the properties window

  // A clear-text session first (USER and PASS), then one through STLS
  // (AUTH PLAIN), then the SMTP logins.
  RunLoggedSession("Dovecot");
  bool sent_pass = false;
  for (const std::string& line : communication_log) sent_pass = sent_pass || line.rfind("PASS <PASSWORD>", 0) == 0;
  EXPECT_TRUE(sent_pass);
  EXPECT_NE(communication_log.back().find("+OK"), std::string::npos);

  account.POP3Security = "starttls";
  account.SMTPSecurity = "starttls";
  account.SMTPAuth = "auto";
  account.SMTPUser = smtp_peer.user;
  account.SMTPPassword = smtp_peer.password;
  ASSERT_TRUE(WriteAccountProperties(account));
  RunLoggedSession("Dovecot");
  EXPECT_NE(std::find(communication_log.begin(), communication_log.end(), "AUTH PLAIN <CREDENTIALS>\r\n"),
            communication_log.end());
  for (AuthSetting auth : {AuthSetting::kPlain, AuthSetting::kLogin, AuthSetting::kCramMd5, AuthSetting::kScramSha256})
    RunLoggedSmtpSession("Dovecot", auth);

  // Every form in which a password could leak: as typed, and as the AUTH
  // exchanges encode it (PLAIN's message, LOGIN's answer).
  std::vector<std::string> secrets;
  for (const auto& [user, secret] : {std::pair{peer.user, password}, std::pair{smtp_peer.user, smtp_peer.password}}) {
    secrets.push_back(secret);
    secrets.push_back(SaslBase64(PlainMessage(user, secret)));
    secrets.push_back(SaslBase64(secret));
  }
  for (const std::string& line : communication_log) {
    for (const std::string& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }

  // The command-line probe, its output kept in a file below the root.
  std::string output = home_.File("probe-output.txt");
  std::string command = "'" TIDEWING_CLI_PATH "' --home '" + AppLocations().home + "' pop3-probe Dovecot >'" +
                        output + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::string probe_text;
  ASSERT_TRUE(ReadWholeFile(output, probe_text));
  EXPECT_NE(probe_text.find("STAT: "), std::string::npos) << probe_text;

  // The key lives below the home folder too (XDG_DATA_HOME points there).
  std::vector<std::string> files = FilesBelow(home_.Path());
  ASSERT_GE(files.size(), 5u);  // accounts, options, POP3 and SMTP logs, key, probe output
  for (const std::string& path : files) {
    std::string contents;
    ASSERT_TRUE(ReadWholeFile(path, contents)) << path;
    for (const std::string& secret : secrets)
      EXPECT_EQ(contents.find(secret), std::string::npos) << "a password is in " << path << ": " << secret;
  }
}

}  // namespace
}  // namespace tw
