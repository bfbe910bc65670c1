/*
 * Runs the mailbox commands (folders, list, show, move, copy and empty) inside the test process on
 * a store seeded by the fixture. Run looks up the handler by the first word and returns the
 * captured output, RunJson parses that output, and FailureCode turns a thrown CliError into its
 * exit code while keeping its message. After a command the tests read the mailbox files again, so
 * they check what was stored as well as what was printed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/cli_command.h"
#include "store/store_fixture.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::StoreFixture;

class StoreCommandTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // The tests put Lists.twm into this folder, so it has to exist before they seed that mailbox.
    CreateDirectories(mail_root_ + "Work.FLD");
  }

  // Runs one command as the tool would; the output, or a thrown CliError.
  std::string Run(const std::vector<std::string>& words, bool json = false) {
    cli::CliContext context;
    // The first word only selects the command. The handler gets the rest, so words must not be
    // empty.
    context.args.assign(words.begin() + 1, words.end());
    context.home = home_.Path();
    context.json = json;
    std::ostringstream out, err;
    context.out = &out;
    context.err = &err;
    for (const cli::CliCommand& command : cli::CliCommands()) {
      if (command.name == words[0]) {
        // A handler reports failure by throwing, so one that returns must return 0. The exception
        // leaves Run and the captured output is lost with it.
        EXPECT_EQ(command.handler(context), 0);
      }
    }
    return out.str();
  }
  nlohmann::json RunJson(const std::vector<std::string>& words) { return nlohmann::json::parse(Run(words, true)); }

  // last_error_ is set only when the command throws. After a return of 0 it still holds the
  // message of an earlier failure.
  int FailureCode(const std::vector<std::string>& words) {
    try {
      Run(words);
    } catch (const cli::CliError& error) {
      last_error_ = error.message;
      return error.exit_code;
    }
    return 0;
  }

  std::string last_error_;
};

TEST_F(StoreCommandTest, FoldersShowsTheTreeWithPathsAndUnreadMarks) {
  Seed(mail_root_ + "Work.FLD/Lists.twm", {"TW35Msg_1"});
  // The unread mark comes from this options entry, stored under the mailbox's full path, and the
  // tool shows it for the folder tree.
  IniFile(AppLocations().options_file).WriteString("BoldedFolders", mail_root_ + "Work.FLD/Lists.twm", "1");
  nlohmann::json root = RunJson({"folders"});
  EXPECT_EQ(root["caption"], "Tidewing Mail");
  EXPECT_EQ(root["path"], mail_root_);
  // The root has six children here, with the Work folder at index 5, after the other five.
  ASSERT_EQ(root["children"].size(), 6u);
  const nlohmann::json& work = root["children"][5];
  EXPECT_EQ(work["kind"], "folder");
  EXPECT_EQ(work["path"], mail_root_ + "Work.FLD/");
  ASSERT_EQ(work["children"].size(), 1u);
  EXPECT_EQ(work["children"][0]["caption"], "Lists");
  EXPECT_EQ(work["children"][0]["unread"], true);
  EXPECT_EQ(root["children"][0]["unread"], false);
  // In the text form the star stands for the unread mark, and a tab separates the caption from the
  // path.
  EXPECT_THAT(Run({"folders"}), HasSubstr("    Lists *\t" + mail_root_ + "Work.FLD/Lists.twm\n"));
}

TEST_F(StoreCommandTest, ListAndShowReadWithoutRewritingTheFile) {
  // Seeded with key 2 before key 1, while the listing is expected to start with key 1.
  Seed(mail_root_ + "Inbox.twm", {"TW35Msg_2", "TW35Msg_1"});
  std::string before = testing::ReadTestFile(mail_root_ + "Inbox.twm");

  nlohmann::json rows = RunJson({"list", "Inbox"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["key"], "TW35Msg_1");
  EXPECT_EQ(rows[0]["subject"], "seed TW35Msg_1");
  EXPECT_EQ(rows[0]["read"], false);
  // A mailbox can be given by its full path as well as by its short name.
  std::string text = Run({"list", mail_root_ + "Inbox.twm"});
  EXPECT_THAT(text, HasSubstr("TW35Msg_2\t"));
  EXPECT_THAT(text, HasSubstr("\tN--\t"));

  nlohmann::json message = RunJson({"show", "Inbox", "TW35Msg_2"});
  EXPECT_EQ(message["key"], "TW35Msg_2");
  EXPECT_EQ(message["content_type"], "Text/Plain");
  // The blank line between the two text lines must stay as an empty entry.
  EXPECT_EQ(message["body"], nlohmann::json({"Hello,", "", "bye"}));
  // Compares the whole file byte for byte after three reading commands, so even a rewrite that
  // keeps the same messages but changes the bytes would fail.
  EXPECT_EQ(testing::ReadTestFile(mail_root_ + "Inbox.twm"), before);
}

TEST_F(StoreCommandTest, ASpecialMailboxListsEmptyBeforeItsFileExists) {
  // Sent Items is known without a file and lists as empty. An unknown name such as Missing is an
  // error, as the failure cases below show.
  EXPECT_EQ(RunJson({"list", "Sent Items"}), nlohmann::json::array());
  // Listing must not create the file either.
  EXPECT_FALSE(FileExists(mail_root_ + "Sent Items.twm"));
}

TEST_F(StoreCommandTest, MoveKeepsAFreeKeyAndCopyMakesANewOne) {
  Seed(mail_root_ + "Inbox.twm", {"TW35Msg_1"});
  Seed(mail_root_ + "Work.FLD/Lists.twm", {"TW35Msg_9"});
  // "Work/Lists" is the short form of Work.FLD/Lists.twm. Its only message has the key TW35Msg_9,
  // so TW35Msg_1 is free there and is kept.
  nlohmann::json moved = RunJson({"move", "Inbox", "Work/Lists", "TW35Msg_1"});
  EXPECT_EQ(moved["key"], "TW35Msg_1");
  EXPECT_TRUE(KeysInFile(mail_root_ + "Inbox.twm").empty());
  EXPECT_THAT(KeysInFile(mail_root_ + "Work.FLD/Lists.twm"), ElementsAre("TW35Msg_1", "TW35Msg_9"));
  // The unread message makes its new mailbox bold at the next start.
  EXPECT_EQ(IniFile(AppLocations().options_file).ReadString("BoldedFolders", mail_root_ + "Work.FLD/Lists.twm", ""),
            "1");

  // The move emptied the Inbox, so the first copy can keep its key. The second copy finds
  // TW35Msg_9 taken and must get another one.
  nlohmann::json copied = RunJson({"copy", "Work/Lists", mail_root_ + "Inbox.twm", "TW35Msg_9"});
  EXPECT_EQ(copied["key"], "TW35Msg_9");
  nlohmann::json again = RunJson({"copy", "Work/Lists", "Inbox", "TW35Msg_9"});
  EXPECT_NE(again["key"], "TW35Msg_9");
  // The Inbox holds the two copies. Lists still holds the moved message and the original of the
  // copies, because copying leaves its source alone.
  EXPECT_EQ(KeysInFile(mail_root_ + "Inbox.twm").size(), 2u);
  EXPECT_EQ(KeysInFile(mail_root_ + "Work.FLD/Lists.twm").size(), 2u);
}

TEST_F(StoreCommandTest, EmptyRemovesEveryMessage) {
  Seed(mail_root_ + "Trash.twm", {"TW35Msg_1", "TW35Msg_2", "TW35Msg_3"});
  nlohmann::json result = RunJson({"empty", "Trash"});
  // The command reports how many messages it removed, here the three seeded above.
  EXPECT_EQ(result["removed"], 3);
  EXPECT_TRUE(KeysInFile(mail_root_ + "Trash.twm").empty());
}

TEST_F(StoreCommandTest, BadUsageAndBadInputEndWithOneLine) {
  Seed(mail_root_ + "Inbox.twm", {"TW35Msg_1"});
  testing::WriteTestFile(mail_root_ + "Broken.twm", "not a database");
  // Folders where mailbox files should be, a special one and another.
  CreateDirectory(mail_root_ + "Sent Items.twm");
  CreateDirectory(mail_root_ + "Folder.twm");
  // Code 2 marks wrong usage, which includes moving a message to the mailbox it is already in.
  // Code 1 marks a correct command that meets a missing mailbox or message, a damaged file, or a
  // folder in place of a file.
  struct FailureCase {
    std::vector<std::string> words;
    int code;
    std::string text;
  } cases[] = {
      {{"list"}, 2, "usage: list MAILBOX"},
      {{"show", "Inbox"}, 2, "usage: show MAILBOX KEY"},
      {{"list", "Missing"}, 1, "no mailbox Missing"},
      {{"show", "Inbox", "TW35Msg_404"}, 1, "no message TW35Msg_404"},
      {{"move", "Inbox", "Trash", "TW35Msg_404"}, 1, "no message TW35Msg_404"},
      {{"move", "Inbox", "Inbox", "TW35Msg_1"}, 2, "same mailbox"},
      {{"list", "Broken"}, 1, "Broken.twm"},
      {{"list", "Sent Items"}, 1, mail_root_ + "Sent Items.twm is a folder, not a database file"},
      {{"list", "Folder"}, 1, mail_root_ + "Folder.twm is a folder, not a database file"},
      {{"show", "Folder", "TW35Msg_1"}, 1, mail_root_ + "Folder.twm is a folder, not a database file"},
      {{"copy", "Inbox", "Folder", "TW35Msg_1"}, 1, mail_root_ + "Folder.twm is a folder, not a database file"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + (c.words.size() > 1 ? c.words[1] : ""));
    EXPECT_EQ(FailureCode(c.words), c.code);
    EXPECT_THAT(last_error_, HasSubstr(c.text));
    // The tool promises a one-line error, so the message itself must not contain a line break.
    EXPECT_EQ(last_error_.find('\n'), std::string::npos);
  }
  // The refused moves and the refused copy must have left the source message where it was.
  EXPECT_THAT(KeysInFile(mail_root_ + "Inbox.twm"), ElementsAre("TW35Msg_1"));
}

TEST_F(StoreCommandTest, ListShowsTheReadableMessagesAndNamesTheDamagedOneOnce) {
  // Twenty messages, one of them with a body that cannot be read.
  SeedWithOneDamagedBody(mail_root_ + "Inbox.twm", 20, "TW35Msg_7");
  // Calls the handler directly, because Run would lose the output when the error is thrown, and
  // this test needs both the partial listing and the error.
  cli::CliContext context;
  context.args = {"Inbox"};
  context.home = home_.Path();
  std::ostringstream out;
  context.out = &out;
  // Both streams share one buffer, so a line written to the error stream would also change the
  // count below.
  context.err = &out;
  std::string error;
  try {
    for (const cli::CliCommand& command : cli::CliCommands())
      if (command.name == "list") command.handler(context);
  } catch (const cli::CliError& failure) {
    EXPECT_EQ(failure.exit_code, 1);
    // If nothing is thrown, error stays empty and the check for the damaged message's text fails.
    error = failure.message;
  }
  std::string listed = out.str();
  // One line for each readable message: 20 - 1 = 19.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 19);
  // The tab ties the search to the key column of a listed row.
  EXPECT_EQ(listed.find("TW35Msg_7\t"), std::string::npos);
  EXPECT_THAT(error, HasSubstr("The message TW35Msg_7 of the mailbox '" + mail_root_ + "Inbox.twm' cannot be read"));
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace tw
