/*
 * Runs the handler of the rules command inside the test process and compares its text output, JSON
 * output and warnings with exact expectations. A test writes rule files into the fixture's home,
 * calls Run with the words that would follow "rules", and then reads the captured streams. Text
 * written through the command's context and text written straight to std::cerr end up in the same
 * err_ buffer. Usage and input errors arrive as a thrown CliError, which RunExpectingError turns
 * back into an exit code and a saved message.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "cli/cli_command.h"
#include "rules/incoming_rules.h"
#include "rules/outgoing_rules.h"
#include "rules/rules_fixture.h"

namespace tw {
namespace {

class RulesCommandTest : public testing::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    InstallPrompt(nullptr);  // the tool's own console prompt: boxes go to standard error
    InstallErrorSink(nullptr);
    // From here on err_ also receives what is written directly to std::cerr, such as the prompt's
    // warning box. The old buffer is kept because it has to be put back.
    saved_cerr_ = std::cerr.rdbuf(err_.rdbuf());
    testing::WriteTestFile(home_.File("message.eml"),
                           "From: Jane Doe <jane@example.org>\r\nTo: me@example.org\r\nSubject: Lunch\r\n\r\nHi\r\n");
  }
  void TearDown() override {
    // Must happen before err_ is destroyed with the test object, or std::cerr would go on writing
    // into a dead buffer.
    std::cerr.rdbuf(saved_cerr_);
    RulesFixture::TearDown();
  }

  // Finds the handler by name in the command table. A CliError thrown by the handler passes
  // through to the caller, so only tests that expect success call this directly.
  int Run(std::vector<std::string> args, bool json = false) {
    cli::CliContext context;
    context.args = std::move(args);
    context.home = home_.Path();
    context.json = json;
    context.out = &out_;
    context.err = &err_;
    for (const cli::CliCommand& command : cli::CliCommands())
      if (command.name == "rules") return command.handler(context);
    ADD_FAILURE() << "no rules command";
    return -1;
  }

  // Returns 0 when nothing was thrown, so a command that wrongly succeeds fails the comparison
  // with 1 or 2.
  int RunExpectingError(std::vector<std::string> args) {
    try {
      Run(std::move(args));
    } catch (const cli::CliError& error) {
      error_message_ = error.message;
      return error.exit_code;
    }
    return 0;
  }

  static void WriteIncomingRules(const std::string& text) {
    testing::WriteTestFile(AppLocations().incoming_rules_file, text);
  }

  std::ostringstream out_, err_;
  std::streambuf* saved_cerr_ = nullptr;
  std::string error_message_;
};

TEST_F(RulesCommandTest, ListsEveryRuleInOrder) {
  // Rule #1 names no ActionType and rule #2 no CriteriaField, so the listing also pins the
  // defaults: download to a folder, and the subject.
  WriteIncomingRules(
      "[Rule #1]\r\nCriteria=invoice\r\nCriteriaType=2\r\nCriteriaField=1\r\nDownloadDestination=Inbox.twm\r\n"
      "[Rule #2]\r\nCriteria=spam\r\nCriteriaType=2\r\nActionType=0\r\n");
  testing::WriteTestFile(AppLocations().outgoing_rules_file,
                         "[Rule #1]\r\nCriteria=Work\r\nCriteriaField=5\r\nActionType=3\r\nSoundFile=/s/sent.wav\r\n");
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(out_.str(),
            "incoming #1: If the SUBJECT contains invoice then Download to folder 'Inbox'\n"
            "incoming #2: If the SUBJECT contains spam then Delete from server and don't download\n"
            "outgoing #1: If the ACCOUNT ON WHICH IT WAS SENT is Work then Play a sound: sent.wav\n");

  // The stream still holds the text of the first run, which would make the JSON parse fail.
  out_.str("");
  EXPECT_EQ(Run({}, true), 0);
  nlohmann::json printed = nlohmann::json::parse(out_.str());
  ASSERT_EQ(printed["incoming"].size(), 2u);
  // The array index starts at 0 but rule numbers start at 1, so entry 1 is rule #2.
  EXPECT_EQ(printed["incoming"][1]["number"], 2);
  EXPECT_EQ(printed["outgoing"][0]["description"],
            "If the ACCOUNT ON WHICH IT WAS SENT is Work then Play a sound: sent.wav");
}

TEST_F(RulesCommandTest, MatchNamesTheDecidingRuleItsActionAndFullDestination) {
  // The destination has to exist: a rule that points to a missing mailbox falls back to the Inbox
  // with a warning.
  MakeMailbox("Friends.FLD/Jane.twm");
  // Rule #1 looks for "invoice", which appears nowhere in message.eml, so the search has to go on
  // to rule #2, which matches the sender.
  WriteIncomingRules(
      "[Rule #1]\r\nCriteria=invoice\r\nCriteriaType=2\r\nActionType=0\r\n"
      "[Rule #2]\r\nCriteria=jane@example.org\r\nCriteriaType=2\r\nCriteriaField=0\r\nActionType=2\r\n"
      "DownloadDestination=Friends.FLD/Jane.twm\r\n");
  EXPECT_EQ(Run({"match", home_.File("message.eml"), "--account", "Home"}), 0);
  EXPECT_EQ(out_.str(),
            "rule: incoming #2: If the AUTHOR contains jane@example.org then Download but do not delete from "
            "server\n"
            "action: 2 (Download but do not delete from server)\n"
            "destination: " + mail_root_ + "Friends.FLD/Jane.twm\n");
  EXPECT_EQ(err_.str(), "");
}

TEST_F(RulesCommandTest, MatchComparesTheGivenAccount) {
  // The criterion is "work" and the account given is "Work", so the match must ignore case.
  WriteIncomingRules("[Rule #1]\r\nCriteria=work\r\nCriteriaField=5\r\nActionType=3\r\n");
  EXPECT_EQ(Run({"match", home_.File("message.eml"), "--account", "Work"}, true), 0);
  nlohmann::json printed = nlohmann::json::parse(out_.str());
  EXPECT_EQ(printed["rule"], 1);
  EXPECT_EQ(printed["action"], 3);
  EXPECT_EQ(printed["action_name"], "Do not download from server");

  out_.str("");
  EXPECT_EQ(Run({"match", home_.File("message.eml"), "--account", "Home"}, true), 0);
  printed = nlohmann::json::parse(out_.str());
  // With no matching rule the JSON holds a null rule, not a missing entry or 0, and the
  // destination is the Inbox.
  EXPECT_TRUE(printed["rule"].is_null());
  EXPECT_EQ(printed["destination"], mail_root_ + "Inbox.twm");
}

TEST_F(RulesCommandTest, BrokenRuleWarnsOnStandardErrorAndFallsBackToTheInbox) {
  // "lunch" has to equal the whole subject "Lunch" apart from case. Gone.twm is never created,
  // which is what breaks the rule.
  WriteIncomingRules("[Rule #1]\r\nCriteria=lunch\r\nCriteriaType=0\r\nActionType=5\r\n"
                     "DownloadDestination=Gone.twm\r\nForwardAddress=x@example.org\r\n");
  EXPECT_EQ(Run({"match", home_.File("message.eml"), "--account", "Home"}), 0);
  // The rule line still describes the forward as written, while the action line shows what is
  // carried out instead: action 1, a plain download to the Inbox.
  EXPECT_EQ(out_.str(),
            "rule: incoming #1: If the SUBJECT is lunch then Forward to address 'x@example.org'\n"
            "action: 1 (Download it to)\n"
            "destination: " + mail_root_ + "Inbox.twm\n");
  EXPECT_EQ(err_.str(), "Invalid rule: A rule corresponding to a received message points to an invalid folder:\n" +
                            mail_root_ + "Gone.twm\nPlease review the rule from (menu) Tools > Manage incoming rules\n");
}

TEST_F(RulesCommandTest, BadUsageAndInputGiveOneLineErrors) {
  // Wrong words on the command line give 2. Well-formed commands that meet an unreadable file or a
  // bad setting give 1.
  EXPECT_EQ(RunExpectingError({"match", home_.File("message.eml")}), 2);
  EXPECT_EQ(RunExpectingError({"match", "--account", "Home"}), 2);
  EXPECT_EQ(RunExpectingError({"extra"}), 2);
  EXPECT_EQ(RunExpectingError({"match", home_.File("missing.eml"), "--account", "Home"}), 1);
  EXPECT_NE(error_message_.find("missing.eml"), std::string::npos);
  // This setting stays changed for the rest of the test, so the case comes after those that use
  // the fixture's own mail folder.
  IniFile(AppLocations().options_file).WriteString("Locations", "Mail", "");
  EXPECT_EQ(RunExpectingError({"match", home_.File("message.eml"), "--account", "Home"}), 1);
  EXPECT_NE(error_message_.find("[Locations] Mail"), std::string::npos);
}

}  // namespace
}  // namespace tw
