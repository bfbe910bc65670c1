// The POP3 password of an account is used against the real Dovecot through
// the account store, the client with a communication log written as the
// POP3 log, and tidewing-cli; afterwards no file anywhere below the test's
// folder (settings, logs, key, command output) holds it in clear.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/locations.h"
#include "app/log_file.h"
#include "integration/peer_environment.h"
#include "platform/file_system.h"
#include "transport/account_store.h"
#include "support/app_fixture.h"
#include "transport/pim_pop.h"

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
    AppFixture::SetUp();
  }

  // One session the way the get-mail task runs it, its dialogue logged.
  void RunLoggedSession(const std::string& account_name) {
    AccountRecord account = ReadAccount(account_name);
    TPimPOP pop;
    pop.Host = account.POP3Server;
    pop.Port = account.POP3Port;
    pop.UserId = account.UserID;
    pop.UserPasswd = account.Password;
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

  testing::Pop3Peer peer;
  std::vector<std::string> communication_log;
};

TEST_F(PasswordExposureTest, PasswordNeverReachesAFileOrTheLogInClear) {
  const std::string& password = peer.password;
  NewAccountForm form;
  form.account_name = "Dovecot";
  form.email = "tidewing@example.org";
  form.user_id = peer.user;
  form.password = password;
  form.pop3_server = "127.0.0.1";
  form.pop3_port = peer.port;
  form.smtp_server = "127.0.0.1";
  ASSERT_EQ(CreateAccountFromForm(form), CreateAccountOutcome::kCreated);
  AccountRecord account = ReadAccount("Dovecot");
  ASSERT_EQ(account.Password, password);
  ASSERT_TRUE(WriteAccountProperties(account));  // a save from the properties window

  RunLoggedSession("Dovecot");
  bool sent_pass = false;
  for (const std::string& line : communication_log) {
    EXPECT_EQ(line.find(password), std::string::npos) << line;
    sent_pass = sent_pass || line.rfind("PASS <PASSWORD>", 0) == 0;
  }
  EXPECT_TRUE(sent_pass);
  EXPECT_NE(communication_log.back().find("+OK"), std::string::npos);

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
  ASSERT_GE(files.size(), 4u);  // accounts, options, POP3 log, key, probe output
  for (const std::string& path : files) {
    std::string contents;
    ASSERT_TRUE(ReadWholeFile(path, contents)) << path;
    EXPECT_EQ(contents.find(password), std::string::npos) << "the password is in clear in " << path;
  }
}

}  // namespace
}  // namespace tw
