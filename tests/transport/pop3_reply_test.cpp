// Reading POP3 replies: status lines of every kind, and UIDL lists that
// cannot be paired with the mailbox's messages.
#include "transport/pop3_reply.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// The kind decides how a line is split: "+OK", "-ERR" and an allowed "+" become the status, and
// the text follows without its space or line ending. Other lines are cut after four characters, so
// "+ PDE4" gives "+ PD" and "E4" when no challenge is allowed.
TEST(Pop3ReplyTest, ReadsStatusLines) {
  using Kind = Pop3StatusLine::Kind;
  const struct {
    const char* line;
    bool challenge_allowed;
    Kind kind;
    const char* status;
    const char* text;
  } cases[] = {
      {"+OK 2 320\r\n", false, Kind::kOk, "+OK", "2 320"},
      {"-ERR [AUTH] no\n", false, Kind::kError, "-ERR", "[AUTH] no"},
      {"+OK", false, Kind::kOk, "+OK", ""},
      {"+ PDE4\r\n", true, Kind::kChallenge, "+", "PDE4"},
      {"+\r\n", true, Kind::kChallenge, "+", ""},
      {"+ PDE4\r\n", false, Kind::kNotProtocol, "+ PD", "E4"},
      {"* OK imap\r\n", false, Kind::kNotProtocol, "* OK", "imap"},
      {"", true, Kind::kNotProtocol, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Pop3StatusLine read = ReadPop3StatusLine(c.line, c.challenge_allowed);
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.text, c.text);
  }
}

// The 1003 passed to ReadUidlList is the highest message number accepted, and one bad line fails
// the whole list: a sound "1 a" does not save the list that also holds 2000000000.
TEST(Pop3ReplyTest, AUidlListIsReadOnlyWhenEveryLineNamesAMessageOfTheMailbox) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    bool read;
  } cases[] = {
      {"sound", {"1 a", "3 c "}, true},
      {"the highest number allowed", {"1003 a"}, true},
      // Paired by number, this list would make a table of two thousand
      // million identifiers.
      {"a number far past the mailbox", {"1 a", "2000000000 x"}, false},
      {"no identifier", {"1 "}, false},
      {"number zero", {"0 a"}, false},
      {"not a number", {"one a"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Pop3Uidl> list;
    EXPECT_EQ(ReadUidlList(c.lines, 1003, list), c.read);
  }
  std::vector<Pop3Uidl> list;
  ASSERT_TRUE(ReadUidlList({"1 a", "3 c "}, 1003, list));
  // The index is the message number: slot 0 is empty because numbers start at 1, slot 2 because
  // the list skips it.
  EXPECT_EQ(UidlsByNumber(list), (std::vector<std::string>{"", "a", "", "c"}));
}

}  // namespace
}  // namespace tw
