/*
 * Checks the helpers that the commands share for output and arguments. ToValidUtf8 turns stored
 * bytes into text that PrintJson can print, and the two are tested together on every byte value.
 * TakeOption and TakeFlag remove what they recognise from the argument list, so what remains is
 * the positional arguments.
 */
#include "cli/cli_command.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tw::cli {
namespace {

// Stored text is printed as the windows show it: UTF-8 as it is, anything
// else (records of the older program) read as Windows-1252.
TEST(ToValidUtf8Test, KeepsUtf8AndReadsAnythingElseAsWindows1252) {
  // In the cut case E2 82 starts a three-byte sequence that never ends, so each byte is read
  // alone: E2 becomes â (C3 A2) and 82 becomes ‚ (E2 80 9A).
  struct Case {
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"plain ascii", "plain ascii"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA7", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA7"},
      {"Latin-1 caf\xE9!", "Latin-1 caf\xC3\xA9!"},
      {"quotes \x93q\x94", "quotes \xE2\x80\x9Cq\xE2\x80\x9D"},
      {"cut \xE2\x82", "cut \xC3\xA2\xE2\x80\x9A"},
      {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
  };
  for (const Case& c : cases) EXPECT_EQ(ToValidUtf8(c.bytes), c.expected) << c.bytes;
}

TEST(ToValidUtf8Test, AnyBytesPrintAsJson) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  std::ostringstream out;
  PrintJson(out, nlohmann::json{{"text", ToValidUtf8(all)}});
  EXPECT_NE(out.str().find("\\u0000"), std::string::npos);
}

TEST(CliOptionsTest, TakeOptionAndFlag) {
  std::vector<std::string> args = {"list", "--password", "pw", "--json", "file"};
  std::string value;
  EXPECT_TRUE(TakeOption(args, "--password", value));
  EXPECT_EQ(value, "pw");
  EXPECT_TRUE(TakeFlag(args, "--json"));
  EXPECT_EQ(args, (std::vector<std::string>{"list", "file"}));
  std::vector<std::string> dangling = {"--password"};
  // An option at the end has no value to take, which is an error.
  EXPECT_THROW(TakeOption(dangling, "--password", value), CliError);
}

}  // namespace
}  // namespace tw::cli
