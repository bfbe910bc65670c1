// tidewing-cli templates, run as the real binary on a home folder: the
// templates in file order as text and as JSON with every key, and bad usage.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "support/temp_folder.h"

namespace tw {
namespace {

using testing::ReadTestFile;
using testing::WriteTestFile;

struct CliRun {
  int exit_code;
  std::string out;
};

class CliTemplatesTest : public ::testing::Test {
 protected:
  // The arguments pass through the shell unquoted, so one string can hold several of them. Stdout
  // lands in a file inside the home folder that the next run overwrites; stderr is dropped.
  CliRun Cli(const std::string& arguments) {
    std::string command = std::string(TIDEWING_CLI) + " --home " + home_.Path() + " " + arguments + " >" +
                          home_.File("stdout") + " 2>/dev/null";
    int status = std::system(command.c_str());
    // std::system returns a wait status, so the exit code has to be taken out of it. A process
    // ended by a signal gives -1, which matches no code expected here.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadTestFile(home_.File("stdout"))};
  }
  testing::TempFolder home_;
};

TEST_F(CliTemplatesTest, ListsTheTemplatesInFileOrder) {
  WriteTestFile(home_.File("TW35_Templates.ini"),
                "[Weekly]\r\nSubject=Report\r\nTo=boss@example.org\r\nFocusedItem=2\r\n\r\n[Answer]\r\nTo=a@b\r\n");
  CliRun text = Cli("templates");
  EXPECT_EQ(text.exit_code, 0);
  // Without a subject the name stands alone, with no colon after it.
  EXPECT_EQ(text.out, "Weekly: Report\nAnswer\n");

  CliRun json = Cli("templates --json");
  ASSERT_EQ(json.exit_code, 0);
  nlohmann::json templates = nlohmann::json::parse(json.out).at("templates");
  ASSERT_EQ(templates.size(), 2u);
  EXPECT_EQ(templates[0].at("name"), "Weekly");
  EXPECT_EQ(templates[0].at("To"), "boss@example.org");
  EXPECT_EQ(templates[0].at("FocusedItem"), 2);
  // The Answer section sets neither key; at() would throw if the output left them out, so both
  // must appear with their defaults.
  EXPECT_EQ(templates[1].at("Subject"), "");
  EXPECT_EQ(templates[1].at("FocusedItem"), 0);

  EXPECT_EQ(Cli("templates extra").exit_code, 2);
}

TEST_F(CliTemplatesTest, AHomeWithoutTemplatesListsNothing) {
  CliRun json = Cli("templates --json");
  EXPECT_EQ(json.exit_code, 0);
  EXPECT_EQ(nlohmann::json::parse(json.out).at("templates").size(), 0u);
}

}  // namespace
}  // namespace tw
