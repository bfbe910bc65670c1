// tidewing-cli init as a process: a new home set up by the tool alone works
// for accounts add and get-mail; explicit folders; a home already set up is
// left alone unless folders are given; the hint of the commands that need it.
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "support/cli_runner.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "tasks/scripted_mailbox.h"

namespace tw {
namespace {

using testing::CliRun;

class CliInitTest : public ::testing::Test {
 protected:
  CliRun Cli(const std::string& arguments, const std::string& input = "") {
    return testing::RunCli(TIDEWING_CLI, "'" + home_ + "'", folder_, arguments, input);
  }
  std::string Location(const char* key) {
    return IniFile(home_ + "/TW35_Options.ini").ReadString("Locations", key, "(missing)");
  }

  testing::TempFolder folder_;
  std::string home_ = folder_.File("new home");
};

TEST_F(CliInitTest, ANewHomeSetUpByTheToolFetchesMail) {
  testing::ScriptedMailbox mailbox;
  mailbox.messages = {"From: a@example.org\r\nTo: b@example.org\r\nSubject: first\r\n\r\nhello\r\n"};
  testing::ScriptedServer server([&mailbox](testing::ScriptedConnection& c) { mailbox.Serve(c); });
  const std::string hint = "run \"tidewing-cli --home '" + home_ + "' init\"";

  // Before init: the account is added all the same, and both commands say what to run.
  CliRun add = Cli("accounts add Work --email b@example.org --pop3 127.0.0.1:" + std::to_string(server.Port()) +
                       " --user b --smtp 127.0.0.1 --password-stdin",
                   "pw\n");
  ASSERT_EQ(add.exit_code, 0) << add.err;
  EXPECT_NE(add.err.find(hint), std::string::npos) << add.err;
  CliRun early = Cli("get-mail");
  EXPECT_EQ(early.exit_code, 1);
  EXPECT_NE(early.err.find(hint), std::string::npos) << early.err;

  CliRun init = Cli("init");
  ASSERT_EQ(init.exit_code, 0) << init.err;
  EXPECT_EQ(init.out.rfind("set up: " + home_ + "\n", 0), 0u) << init.out;
  // A home of its own keeps its data inside, so that it can be moved whole.
  EXPECT_EQ(Location("Mail"), "$APPDIR/Mail/");
  EXPECT_EQ(Location("Contacts"), "$APPDIR/Contacts/");
  EXPECT_TRUE(FileExists(home_ + "/Mail/Inbox.twm"));
  EXPECT_TRUE(DirectoryExists(home_ + "/Attachments"));

  CliRun fetch = Cli("get-mail");
  EXPECT_EQ(fetch.exit_code, 0) << fetch.err;
  EXPECT_EQ(fetch.out, "1 new messages\n");
  server.ReceivedLines();  // the conversation is over
  EXPECT_EQ(mailbox.retrieved.size(), 1u);

  // Set up already: nothing changes, and the accounts add hint is gone.
  std::string options = testing::ReadTestFile(home_ + "/TW35_Options.ini");
  CliRun again = Cli("init");
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(again.out.rfind("already set up: " + home_ + "\n", 0), 0u) << again.out;
  EXPECT_EQ(testing::ReadTestFile(home_ + "/TW35_Options.ini"), options);
  CliRun second = Cli("accounts add Other --email c@example.org --pop3 p.example.org --user c --smtp s.example.org");
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(second.err.find("init"), std::string::npos) << second.err;
}

TEST_F(CliInitTest, GivenFoldersAreUsedAndOnASetUpHomeOnlyThoseChange) {
  std::string data = folder_.File("data");
  CliRun init = Cli("init --mail '" + data + "/m' --attachments '" + data + "/a' --signatures '" + data +
                    "/s' --contacts '" + data + "/c/'");
  ASSERT_EQ(init.exit_code, 0) << init.err;
  const std::pair<const char*, std::string> expected[] = {
      {"Mail", data + "/m/"}, {"Attachments", data + "/a/"}, {"Signatures", data + "/s/"}, {"Contacts", data + "/c/"}};
  for (const auto& [key, folder] : expected) {
    EXPECT_EQ(Location(key), folder) << key;
    EXPECT_TRUE(DirectoryExists(folder)) << key;
  }
  EXPECT_TRUE(FileExists(data + "/m/Trash.twm"));

  CliRun change = Cli("--json init --attachments '" + data + "/new-a'");
  ASSERT_EQ(change.exit_code, 0) << change.err;
  EXPECT_NE(change.out.find("\"outcome\": \"changed\""), std::string::npos) << change.out;
  EXPECT_NE(change.out.find("\"attachments\": \"" + data + "/new-a/\""), std::string::npos) << change.out;
  EXPECT_EQ(Location("Attachments"), data + "/new-a/");
  EXPECT_EQ(Location("Mail"), data + "/m/");
}

TEST_F(CliInitTest, TheStandardHomeGetsTheWizardsDataFolder) {
  testing::ScopedEnvironment config("XDG_CONFIG_HOME", folder_.File("config"));
  testing::ScopedEnvironment data("XDG_DATA_HOME", folder_.File("share"));
  home_ = folder_.File("config") + "/tidewing";
  ASSERT_EQ(Cli("init").exit_code, 0);
  EXPECT_EQ(Location("Mail"), folder_.File("share") + "/Corvane Tidewing/Mail/");
  EXPECT_TRUE(FileExists(folder_.File("share") + "/Corvane Tidewing/Mail/Inbox.twm"));
}

TEST_F(CliInitTest, BadUsageChangesNothing) {
  for (const char* arguments : {"init extra", "init --mail"}) {
    CliRun run = Cli(arguments);
    EXPECT_EQ(run.exit_code, 2) << arguments;
    EXPECT_FALSE(FileExists(home_ + "/TW35_Options.ini")) << arguments;
  }
}

}  // namespace
}  // namespace tw
