#include "mainwindow/rewrap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::string Repeat(char c, size_t n) { return std::string(n, c); }

TEST(RewrapTest, ShortLinesStayAndTheTextAfterTheLastBreakIsTheLastLine) {
  EXPECT_THAT(RewrapBody({"Hello,", "", "bye"}), ElementsAre("Hello,", "", "bye", ""));
  EXPECT_THAT(RewrapBody({}), ElementsAre(""));
}

TEST(RewrapTest, LongLinesAreCutAtTheFirstBlankFromPositionSeventySix) {
  std::string head = Repeat('a', 74);  // positions 1-74
  struct Case {
    std::string line;
    std::vector<std::string> expected;
  } cases[] = {
      // A blank at position 75 is too early; the one at 80 is where it is cut.
      {head + " bcd efgh ij", {head + " bcd", "efgh ij", ""}},
      // A blank exactly at position 76.
      {head + "b cd", {head + "b", "cd", ""}},
      // No blank at all: never cut.
      {Repeat('x', 200), {Repeat('x', 200), ""}},
      // Long enough for two cuts.
      {Repeat('a', 80) + " " + Repeat('b', 80) + " c", {Repeat('a', 80), Repeat('b', 80), "c", ""}},
  };
  for (const Case& c : cases) EXPECT_THAT(RewrapBody({c.line}), ElementsAreArray(c.expected)) << c.line;
}

// Cutting at the blank would put the line break inside a line and join two
// of the message's lines into one.
TEST(RewrapTest, ALineBreakBeforeTheCuttingBlankEndsTheLineThere) {
  std::string url = "http://example.org/" + Repeat('p', 90);
  EXPECT_THAT(RewrapBody({url, "next line here"}), ElementsAre(url, "next line here", ""));
}

TEST(RewrapTest, RewrappedLinesHoldNoLineBreaks) {
  std::vector<std::string> body = {Repeat('w', 100) + " tail", "short", "", Repeat('z', 30) + " " + Repeat('y', 60)};
  for (const std::string& line : RewrapBody(body)) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

}  // namespace
}  // namespace tw
