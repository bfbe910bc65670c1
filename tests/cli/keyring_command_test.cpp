// tidewing-cli with the desktop keyring, run as the real binary inside a
// private GNOME Keyring (tests/peers/with-keyring): "accounts add" puts the
// password in the keyring, "pop3-probe" logs in to the real Dovecot with the
// password read from there, and with no bus at all, or a keyring that never
// answers, the password goes to the protected file within the time limit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>

#include "integration/peer_environment.h"
#include "platform/ini_file.h"
#include "platform/password_protection.h"
#include "platform/runtime_folder.h"
#include "support/temp_folder.h"
#include "support/test_keyring.h"

namespace tw {
namespace {

using testing::ReadTestFile;
using testing::SecretToolLookup;
using testing::WriteTestFile;

struct CliRun {
  int exit_code;
  std::string out, err;
};

class CliKeyringTest : public ::testing::Test {
 protected:
  void SetUp() override { TW_REQUIRE_KEYRING(); }

  // `environment` goes before the command ("env -u VAR" and the like).
  CliRun Cli(const std::string& arguments, const std::string& input = "", const std::string& environment = "") {
    WriteTestFile(folder_.File("stdin"), input);
    std::string command = environment + " " + TIDEWING_CLI + " --home " + home_ + " " + arguments + " <" +
                          folder_.File("stdin") + " >" + folder_.File("stdout") + " 2>" + folder_.File("stderr");
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadTestFile(folder_.File("stdout")),
            ReadTestFile(folder_.File("stderr"))};
  }
  CliRun AddAccount(const std::string& name, const std::string& pop3, const std::string& user,
                    const std::string& password, const std::string& environment = "") {
    return Cli("accounts add " + name + " --email a@example.org --pop3 " + pop3 + " --user " + user +
                   " --smtp smtp.example.org --password-stdin",
               password + "\n", environment);
  }
  std::string Key(const std::string& account, const std::string& key) {
    return IniFile(home_ + "/TW35_Accounts.ini").ReadString(account, key, "(missing)");
  }
  SecretName Item(const std::string& account) { return {CanonicalPath(home_), account, SecretPurpose::kPop3Password}; }
  // The password went to the protected file, as without a keyring.
  void ExpectKeptInTheFile(const std::string& account, const std::string& password) {
    EXPECT_EQ(Key(account, "Password").rfind(kProtectedPrefix, 0), 0u) << Key(account, "Password");
    EXPECT_EQ(UnprotectPassword(Key(account, "Password")), password);
    EXPECT_EQ(Key(account, "PasswordStore"), "(missing)");
    EXPECT_EQ(SecretToolLookup(Item(account)), std::nullopt);
  }

  testing::TempFolder folder_;
  std::string home_ = folder_.File("home");
};

TEST_F(CliKeyringTest, TheToolKeepsThePasswordInTheKeyringAndLogsInWithIt) {
  testing::Pop3Peer peer;
  TW_REQUIRE_PEER(peer);
  CliRun run = AddAccount("Work", "127.0.0.1:" + peer.port, peer.user, peer.password);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(SecretToolLookup(Item("Work")), peer.password);
  EXPECT_EQ(Key("Work", "Password"), "");
  EXPECT_EQ(Key("Work", "PasswordStore"), "keyring");
  EXPECT_EQ(ReadTestFile(home_ + "/TW35_Accounts.ini").find(peer.password), std::string::npos);

  run = Cli("--json accounts");
  EXPECT_NE(run.out.find("\"has_password\": true"), std::string::npos) << run.out;
  run = Cli("pop3-probe Work");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("STAT: "), std::string::npos) << run.out;
}

TEST_F(CliKeyringTest, WithoutABusThePasswordGoesToTheProtectedFileAtOnce) {
  const char* const environments[] = {"env -u DBUS_SESSION_BUS_ADDRESS",
                                      "env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"};
  int number = 0;
  for (const char* environment : environments) {
    SCOPED_TRACE(environment);
    const std::string name = "Account" + std::to_string(++number);
    auto start = std::chrono::steady_clock::now();
    CliRun run = AddAccount(name, "pop.example.org", "alice", "file-pw", environment);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // the time limit
    ExpectKeptInTheFile(name, "file-pw");
    // Read back from the file, without a bus as with one.
    run = Cli("--json accounts", "", environment);
    EXPECT_NE(run.out.find("\"has_password\": true"), std::string::npos) << run.out;
  }
}

TEST_F(CliKeyringTest, AKeyringThatNeverAnswersCountsAsNoneWithinTheTimeLimit) {
  auto start = std::chrono::steady_clock::now();
  {
    testing::StoppedKeyring stopped;
    ASSERT_TRUE(stopped.Stopped());
    CliRun run = AddAccount("Work", "pop.example.org", "alice", "file-pw");
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  ExpectKeptInTheFile("Work", "file-pw");
}

}  // namespace
}  // namespace tw
