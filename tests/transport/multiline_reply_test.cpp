// The end of a multi-line reply found piece by piece, its lines, and the
// rounding of the progress figure.
#include "transport/multiline_reply.h"

#include <gtest/gtest.h>

#include "mime/raw_mail.h"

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

TEST(MultilineReplyCollectorTest, GivesTheSameLinesWhereverThePiecesSplit) {
  const std::string data = "A: b\r\n\r\n..x\r\n..\r\nlone\n.y\r\n.\r\nafter";
  const size_t reply_bytes = data.size() - 5;  // "after" belongs to no reply
  for (size_t piece_size : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, data.size()}) {
    SCOPED_TRACE(piece_size);
    std::vector<std::string> lines;
    MultilineReplyCollector collector(lines);
    size_t used = 0;
    for (size_t at = 0; at < data.size() && !collector.Finished(); at += piece_size) {
      used += collector.Add(std::string_view(data).substr(at, piece_size));
    }
    EXPECT_TRUE(collector.Finished());
    EXPECT_EQ(used, reply_bytes);
    EXPECT_EQ(lines, (std::vector<std::string>{"A: b", "", ".x", ".", "lone", "y"}));
  }
  std::vector<std::string> empty;
  MultilineReplyCollector collector(empty);
  EXPECT_EQ(collector.Add(".\r\n"), 3u);  // the data of an empty reply ends at once
  EXPECT_TRUE(empty.empty());
}

// Lines cost far more than their bytes when they are short, so the collector
// lets go of them as soon as the data so far is over the line budget, instead
// of holding a hostile reply's millions of empty lines until it has ended. It
// still reads the reply to its end, so the session stays in step.
TEST(MultilineReplyCollectorTest, LetsGoOfTheLinesOnceOverTheLineBudget) {
  struct Case {
    const char* name;
    std::string line;
    size_t count;
    bool over_budget;
  };
  const Case cases[] = {
      {"line ends only, past the lines always read", "\r\n", kLinesAlwaysRead * 2, true},
      {"bare line feeds", "\n", kLinesAlwaysRead * 2, true},
      {"line ends only, within the lines always read", "\r\n", kLinesAlwaysRead - 1, false},
      {"ordinary text lines", std::string(70, 'x') + "\r\n", kLinesAlwaysRead * 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string data;
    for (size_t i = 0; i < c.count; ++i) data += c.line;
    data += ".\r\nafter";
    std::vector<std::string> lines;
    MultilineReplyCollector collector(lines);
    size_t used = 0;
    for (size_t at = 0; at < data.size() && !collector.Finished(); at += 4096)
      used += collector.Add(std::string_view(data).substr(at, 4096));
    EXPECT_TRUE(collector.Finished());
    EXPECT_EQ(used, data.size() - 5);  // read to its end either way
    EXPECT_EQ(collector.OverLineBudget(), c.over_budget);
    if (c.over_budget) {
      EXPECT_TRUE(lines.empty());
      EXPECT_LE(lines.capacity(), kLinesAlwaysRead);
    } else {
      EXPECT_EQ(lines.size(), c.count);
    }
  }
}

TEST(RoundedPercentTest, RoundsHalvesToEven) {
  EXPECT_EQ(RoundedPercent(1, 8), 12);    // 12.5 -> 12
  EXPECT_EQ(RoundedPercent(3, 8), 38);    // 37.5 -> 38
  EXPECT_EQ(RoundedPercent(2, 3), 67);
  EXPECT_EQ(RoundedPercent(5000, 100), 5000);
  EXPECT_EQ(RoundedPercent(10, 0), 1000);  // a size of 0 must not divide by zero
}

// Asked to, the collector keeps a reply over the line budget as one text,
// dot-stuffing undone, so a message of empty lines is still kept whole; a
// list past its line cap says so.
TEST(MultilineReplyCollectorTest, KeepsAReplyOverTheBudgetAsTextAndTellsALineCapPassed) {
  std::string body = "Subject: s\r\n..dotted\r\n";
  for (size_t i = 0; i < kLinesAlwaysRead * 2; ++i) body += "\r\n";
  std::vector<std::string> lines;
  MultilineReplyCollector collector(lines, {.keep_raw_over_budget = true});
  std::string data = body + ".\r\n";
  for (size_t at = 0; at < data.size(); at += 1000) collector.Add(std::string_view(data).substr(at, 1000));
  ASSERT_TRUE(collector.Finished());
  EXPECT_TRUE(collector.OverLineBudget());
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(collector.RawText(), "Subject: s\r\n.dotted\r\n" + body.substr(22));

  std::vector<std::string> list;
  MultilineReplyCollector capped(list, {.max_lines = 2});
  capped.Add("1 a\r\n2 b\r\n");
  EXPECT_FALSE(capped.OverLineCap());
  capped.Add("3 c\r\n");
  EXPECT_TRUE(capped.OverLineCap());
}

}  // namespace
}  // namespace tw
