// tidewing-cli accounts add --find, run as the real binary: the found
// settings as JSON, nothing created without --yes, the account created with
// them with --yes, and a clear error when nothing is found.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "integration/discovery_peer.h"
#include "platform/ini_file.h"
#include "support/scoped_environment.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using testing::CliRun;
using testing::ReadTestFile;
using testing::WriteTestFile;

// Cli starts the tool on home_, and Key reads back what that run left on disk, so the tests check
// stored results as well as printed ones.
class CliAccountFindTest : public ::testing::Test {
 protected:
  CliRun Cli(const std::string& arguments, const std::string& input = "") {
    return testing::RunCli(TIDEWING_CLI, home_, folder_, arguments, input);
  }
  // Builds a new IniFile for each call, after the tool has exited. A key that is not there reads
  // as "(missing)", which is how the tests assert that no account, or no such setting, was
  // written.
  std::string Key(const std::string& account, const std::string& key) {
    return IniFile(home_ + "/TW35_Accounts.ini").ReadString(account, key, "(missing)");
  }

  // Must stay declared before home_, whose initializer calls folder_.File.
  testing::TempFolder folder_;
  std::string home_ = folder_.File("home");
};

TEST_F(CliAccountFindTest, FindPrintsTheProvidersSettingsAndCreatesNothing) {
  CliRun run = Cli("accounts add Mail --email ann@gmail.com --find");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  nlohmann::json found = nlohmann::json::parse(run.out);
  EXPECT_EQ(found["pop3"]["host"], "pop.gmail.com");
  EXPECT_EQ(found["pop3"]["port"], 995);
  EXPECT_EQ(found["pop3"]["security"], "tls");
  EXPECT_EQ(found["smtp"]["host"], "smtp.gmail.com");
  EXPECT_EQ(found["smtp"]["port"], 465);
  EXPECT_EQ(found["user"], "ann@gmail.com");
  EXPECT_EQ(found["authentication"], "oauth2");
  EXPECT_EQ(found["oauth_provider"], "Google");
  EXPECT_EQ(found["source"], "provider");
  EXPECT_EQ(found["confidence"], "high");
  EXPECT_EQ(found["needs_confirmation"], false);
  // The JSON alone would not show that nothing was created, so the accounts file is checked too.
  EXPECT_EQ(Key("Mail", "Email"), "(missing)");
}

TEST_F(CliAccountFindTest, FindWithYesCreatesTheAccountWithWhatWasFound) {
  CliRun run = Cli("accounts add Mail --email ann@gmail.com --find --yes");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  nlohmann::json printed = nlohmann::json::parse(run.out);
  EXPECT_EQ(printed["created"], "Mail");
  EXPECT_EQ(Key("Mail", "Email"), "ann@gmail.com");
  EXPECT_EQ(Key("Mail", "UserID"), "ann@gmail.com");
  EXPECT_EQ(Key("Mail", "POP3Server"), "pop.gmail.com");
  // Ports are numbers in the printed JSON but text in the accounts file: 995 there, "995" here.
  EXPECT_EQ(Key("Mail", "POP3Port"), "995");
  EXPECT_EQ(Key("Mail", "POP3Security"), "tls");
  EXPECT_EQ(Key("Mail", "SMTPServer"), "smtp.gmail.com");
  EXPECT_EQ(Key("Mail", "SMTPSecurity"), "tls");
  EXPECT_EQ(Key("Mail", "SMTPAuth"), "auto");
  EXPECT_EQ(Key("Mail", "Authentication"), "oauth2");
  EXPECT_EQ(Key("Mail", "OAuthProvider"), "Google");
}

class CliAccountFindPeerTest : public CliAccountFindTest {
 protected:
  // Checked in SetUp so that it comes before either test body runs the tool against the peer.
  void SetUp() override { TW_REQUIRE_PEER(peer_); }
  testing::DiscoveryPeer peer_;
  // Must follow peer_, whose ca_file it reads. The tool inherits the variable from this process,
  // and OpenSSL takes its trusted certificates from the file it names.
  testing::ScopedEnvironment trust_{"SSL_CERT_FILE", peer_.ca_file};
};

TEST_F(CliAccountFindPeerTest, AutoconfigSettingsWithAPassword) {
  // The password goes through standard input, ended by a newline, and not as an argument.
  CliRun run = Cli("accounts add Work --email ann@auto.example.test --find --yes --password-stdin", "secret\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["source"], "autoconfig");
  // The two servers may want different user names: here POP3 gets the part before the @ and SMTP
  // the whole address, so the two must be stored apart.
  EXPECT_EQ(Key("Work", "UserID"), "ann");
  EXPECT_EQ(Key("Work", "POP3Server"), "pop.auto.example.test");
  EXPECT_EQ(Key("Work", "SMTPPort"), "587");
  EXPECT_EQ(Key("Work", "SMTPSecurity"), "starttls");
  EXPECT_EQ(Key("Work", "SMTPUser"), "ann@auto.example.test");
  // An account with a password gets no Authentication key, unlike the oauth2 account above.
  EXPECT_EQ(Key("Work", "Authentication"), "(missing)");
  // Taken with the next check: a password was stored, yet its clear text is nowhere in the whole
  // file.
  EXPECT_NE(Key("Work", "Password"), "(missing)");
  EXPECT_EQ(ReadTestFile(home_ + "/TW35_Accounts.ini").find("secret"), std::string::npos);
}

TEST_F(CliAccountFindPeerTest, NothingFoundIsAnErrorAndCreatesNothing) {
  // With --yes the tool may create accounts, so both forms have to be tried to show that a failed
  // search creates none.
  for (const char* yes : {"", " --yes"}) {
    SCOPED_TRACE(yes);
    CliRun run = Cli(std::string("accounts add None --email jo@none.example.test --find") + yes);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("No server settings were found for jo@none.example.test."), std::string::npos) << run.err;
    // Standard output must still be valid JSON when the exit code is 1; the readable message goes
    // to standard error.
    EXPECT_EQ(nlohmann::json::parse(run.out)["found"], false);
    EXPECT_EQ(Key("None", "Email"), "(missing)");
  }
}

}  // namespace
}  // namespace tw
