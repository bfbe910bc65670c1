// The end of a multi-line reply found piece by piece, its lines, and the
// rounding of the progress figure.
#include "transport/multiline_reply.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(FindReplyTerminatorTest, FindsTheEndWhereverThePiecesSplitIt) {
  struct Case {
    const char* tail;
    const char* piece;
    size_t end;
  };
  const size_t none = std::string_view::npos;
  const Case cases[] = {
      {"", "+OK\r\n.\r\n", 8},            // empty message in the first piece
      {"", "+OK\r\nbody\r\n.\r\nextra", 14},  // bytes after the end are not counted
      {"dy\r\n", ".\r\n", 3},             // the line break before "." in the tail
      {"y\r\n.", "\r\n", 2},              // the "." in the tail
      {"body", "\r\n.\r", none},          // not yet: the last line end is incomplete
      {"", "a\r\n.b\r\n", none},          // a stuffed line is not the end
      {"", "a\r\n..\r\n", none},
      {"", "+OK\nbody\n.\n", 11},         // lone line feeds
      {"\r\n.\r\n", "more", none},        // an end wholly in the tail was already seen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tail) + "|" + c.piece);
    EXPECT_EQ(FindReplyTerminator(c.tail, c.piece), c.end);
  }
}

TEST(MessageLinesOfReplyTest, DropsStatusAndEndAndUnstuffsDots) {
  EXPECT_EQ(MessageLinesOfReply("+OK 12 octets\r\nA: b\r\n\r\n..x\r\n..\r\n.y\r\n.\r\n"),
            (std::vector<std::string>{"A: b", "", ".x", ".", "y"}));
  EXPECT_EQ(MessageLinesOfReply("+OK\r\n.\r\n"), std::vector<std::string>{});
  EXPECT_EQ(MessageLinesOfReply("+OK\ra\nb\r\n.\r\n"), (std::vector<std::string>{"a", "b"}));
}

TEST(RoundedPercentTest, RoundsHalvesToEven) {
  EXPECT_EQ(RoundedPercent(1, 8), 12);    // 12.5 -> 12
  EXPECT_EQ(RoundedPercent(3, 8), 38);    // 37.5 -> 38
  EXPECT_EQ(RoundedPercent(2, 3), 67);
  EXPECT_EQ(RoundedPercent(5000, 100), 5000);
  EXPECT_EQ(RoundedPercent(10, 0), 1000);  // a size of 0 must not divide by zero
}

}  // namespace
}  // namespace tw
