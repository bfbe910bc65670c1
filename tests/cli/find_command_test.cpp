/*
 * Runs the find command inside the test process over two seeded mailboxes, one at the mail root
 * and one in a folder. Run returns what the command printed, as JSON rows or as text, and Failure
 * returns the error it threw. The tests narrow the search by place, case and body and count the
 * rows that remain.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_command.h"
#include "store/store_fixture.h"

namespace tw {
namespace {

using ::testing::HasSubstr;

class FindCommandTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    CreateDirectories(mail_root_ + "Work.FLD");
    Seed(mail_root_ + "Inbox.twm", {"TW35Msg_1"});
    Seed(mail_root_ + "Work.FLD/Lists.twm", {"TW35Msg_7"});
    // Seeding went through the fixture's data_; its mailboxes are released before the command
    // opens the same files.
    data_.ReleaseAllMailboxes();
  }

  std::string Run(std::vector<std::string> args, bool json = false) {
    cli::CliContext context;
    context.args = std::move(args);
    context.home = home_.Path();
    context.json = json;
    std::ostringstream out, err;
    context.out = &out;
    context.err = &err;
    for (const cli::CliCommand& command : cli::CliCommands())
      if (command.name == "find") EXPECT_EQ(command.handler(context), 0);
    return out.str();
  }

  // Run must throw here. Without an error the test fails, and a default CliError is returned so
  // that the remaining checks still run.
  cli::CliError Failure(std::vector<std::string> args) {
    try {
      Run(std::move(args));
    } catch (const cli::CliError& error) {
      return error;
    }
    ADD_FAILURE() << "no error";
    return {};
  }
};

TEST_F(FindCommandTest, FindsFromTheRootOrFromAMailboxOrFolder) {
  nlohmann::json rows = nlohmann::json::parse(Run({"SEED"}, true));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["mailbox"], "Inbox");
  EXPECT_EQ(rows[0]["key"], "TW35Msg_1");
  EXPECT_EQ(rows[1]["path"], mail_root_ + "Work.FLD/Lists.twm");

  // The slash at the end decides the meaning: "Work/" is a folder, searched with what it holds,
  // while "Work/Lists" is a mailbox.
  EXPECT_EQ(nlohmann::json::parse(Run({"seed", "--in", "Work/"}, true)).size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(Run({"seed", "--in", "Work/Lists"}, true)).size(), 1u);
  // The subjects hold "seed" in lower case, so "SEED" matches both by default and none here.
  EXPECT_EQ(nlohmann::json::parse(Run({"SEED", "--case-sensitive"}, true)).size(), 0u);
  // The stored body reads "Hello," "" "bye"; the subject alone is the default.
  EXPECT_EQ(nlohmann::json::parse(Run({"bye"}, true)).size(), 0u);
  EXPECT_EQ(nlohmann::json::parse(Run({"bye", "--body"}, true)).size(), 2u);
  EXPECT_THAT(Run({"seed TW35Msg_7"}), HasSubstr("Lists\tTW35Msg_7\t"));
}

TEST_F(FindCommandTest, BadUsageAndUnknownPlacesAreOneLineErrors) {
  EXPECT_EQ(Failure({}).exit_code, 2);
  EXPECT_EQ(Failure({""}).exit_code, 2);
  EXPECT_EQ(Failure({"x", "--sideways"}).exit_code, 2);
  EXPECT_THAT(Failure({"x", "--in", "Nowhere"}).message, HasSubstr("no mailbox Nowhere"));
  EXPECT_THAT(Failure({"x", "--in", "Nowhere/"}).message, HasSubstr("no folder Nowhere/"));
}

}  // namespace
}  // namespace tw
