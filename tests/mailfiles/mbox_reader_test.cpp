/*
 * Feeds small mailboxes to MboxReader and MaildirReader and checks the lines, the read flag and
 * the problem text of the messages that come out. Both readers are used alike: Open must succeed
 * first, then Next fills one SourceMessage per call until it returns false. A damaged message does
 * not end the reading; it comes out with its problem text set, and the messages after it still
 * follow.
 */
#include "mailfiles/mbox_reader.h"

#include <gtest/gtest.h>

#include "mailfiles/maildir_reader.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using testing::TempFolder;
using testing::WriteTestFile;

// Holds copies of the fields under test, as the SourceMessage they come from is filled anew by the
// next call.
struct ReadMessage {
  std::vector<std::string> lines;
  bool is_read;
  std::string problem;
};

// Writes contents to a temporary file and collects every message from it. The folder is declared
// before the reader, so the reader is destroyed before the folder.
std::vector<ReadMessage> ReadAll(const std::string& contents) {
  TempFolder folder;
  WriteTestFile(folder.File("box"), contents);
  MboxReader reader;
  std::string error;
  // An ASSERT can't be used here: it returns without a value, which this function does not allow.
  EXPECT_TRUE(reader.Open(folder.File("box"), error)) << error;
  std::vector<ReadMessage> messages;
  SourceMessage message;
  while (reader.Next(message)) messages.push_back({message.lines, message.is_read, message.problem});
  return messages;
}

// The three vectors run in parallel, with one entry per expected message.
struct MboxCase {
  const char* name;
  std::string contents;
  std::vector<std::vector<std::string>> lines;
  std::vector<bool> read;
  std::vector<bool> damaged;
};

TEST(MboxReaderTest, SplitsUnquotesAndReadsFlags) {
  // Where both status headers are present, X-Mozilla-Status decides: 0000 beside "Status: RO"
  // gives an unread message. A separator needs an empty line before it and a date in it, so "From
  // no date" stays in the body although it follows an empty line. In the last case the missing
  // final line end marks the message as damaged, yet its lines are still delivered.
  const std::vector<MboxCase> cases = {
      {"two messages, LF",
       "From a@b Sat Jan  3 01:05:34 1996\nSubject: one\n\nbody\n\nFrom c@d Sun Jan  4 01:05:34 1996\nSubject: two\n\nx\n\n",
       {{"Subject: one", "", "body"}, {"Subject: two", "", "x"}}, {false, false}, {false, false}},
      {"CR LF file, Thunderbird flags",
       "From - Sat Jan  3 01:05:34 1996\r\nX-Mozilla-Status: 0001\r\nSubject: s\r\n\r\nb\r\n\r\n"
       "From - Sat Jan  3 01:05:35 1996\r\nX-Mozilla-Status: 0000\r\nStatus: RO\r\n\r\nc\r\n",
       {{"X-Mozilla-Status: 0001", "Subject: s", "", "b"}, {"X-Mozilla-Status: 0000", "Status: RO", "", "c"}},
       {true, false}, {false, false}},
      {"mboxrd and mboxo quoting, From inside a paragraph",
       "From x Sat Jan  3 01:05:34 1996\nStatus: R\n\n>From here\n>>From there\nFrom mid-line stays\n\nFrom no date\n",
       {{"Status: R", "", "From here", ">From there", "From mid-line stays", "", "From no date"}}, {true}, {false}},
      {"a separator needs an empty line before it",
       "From x Sat Jan  3 01:05:34 1996\nSubject: a\n\nbody\nFrom y Sat Jan  3 01:05:34 1996\n",
       {{"Subject: a", "", "body", "From y Sat Jan  3 01:05:34 1996"}}, {false}, {false}},
      {"truncated last message",
       "From x Sat Jan  3 01:05:34 1996\nSubject: a\n\nok\n\nFrom y Sat Jan  3 01:05:34 1996\nSubject: b\n\ncut he",
       {{"Subject: a", "", "ok"}, {"Subject: b", "", "cut he"}}, {false, false}, {false, true}},
  };
  for (const MboxCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ReadMessage> messages = ReadAll(c.contents);
    // The loop indexes the expected vectors by message, so a wrong number of messages must stop
    // the test here.
    ASSERT_EQ(messages.size(), c.lines.size());
    for (size_t i = 0; i < messages.size(); ++i) {
      EXPECT_EQ(messages[i].lines, c.lines[i]) << i;
      EXPECT_EQ(messages[i].is_read, c.read[i]) << i;
      EXPECT_EQ(!messages[i].problem.empty(), c.damaged[i]) << i;
    }
  }
}

TEST(MboxReaderTest, RefusesAFileThatIsNotAnMbox) {
  TempFolder folder;
  // The literal is split because E is a hex digit and would otherwise become part of the escape
  // before it. The length 8 is given since the text contains NUL bytes.
  WriteTestFile(folder.File("binary"), std::string("\x7f" "ELF\0\0\x01\x02", 8));
  MboxReader reader;
  std::string error;
  EXPECT_FALSE(reader.Open(folder.File("binary"), error));
  EXPECT_NE(error.find("is not an mbox file"), std::string::npos) << error;
  EXPECT_FALSE(reader.Open(folder.File("missing"), error));
}

TEST(MboxReaderTest, EmptyFileIsAnEmptyMailbox) {
  TempFolder folder;
  WriteTestFile(folder.File("empty"), "");
  MboxReader reader;
  std::string error;
  // An empty file has no "From " line to recognise, but it is accepted all the same and simply
  // yields no message.
  ASSERT_TRUE(reader.Open(folder.File("empty"), error));
  SourceMessage message;
  EXPECT_FALSE(reader.Next(message));
}

// Messages larger than one read buffer still come out whole.
TEST(MboxReaderTest, MessagesSpanReadBuffers) {
  // A single line of 3 * 2^20 = 3145728 bytes.
  std::string big(3 << 20, 'a');
  std::vector<ReadMessage> messages =
      ReadAll("From x Sat Jan  3 01:05:34 1996\nSubject: big\n\n" + big + "\n\nFrom y Sat Jan  3 01:05:34 1996\n"
              "Subject: after\n\nz\n");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].lines.at(2), big);
  EXPECT_EQ(messages[1].lines, (std::vector<std::string>{"Subject: after", "", "z"}));
}

// The line budget is judged on the whole message: 70,000 empty lines alone
// are refused (and the next message still comes), the same lines followed by
// enough text to pay for them are read.
TEST(MboxReaderTest, KeepsTheLineBudgetOfEachWholeMessage) {
  const std::string empty_lines(70000, '\n');
  const std::string next = "From y Sat Jan  3 01:05:34 1996\nSubject: after\n\nz\n";
  std::vector<ReadMessage> messages =
      ReadAll("From x Sat Jan  3 01:05:34 1996\nSubject: empty\n" + empty_lines + "\n" + next);
  ASSERT_EQ(messages.size(), 2u);
  // A message over the budget is delivered without lines, with only its problem text to tell of
  // it.
  EXPECT_TRUE(messages[0].lines.empty());
  EXPECT_NE(messages[0].problem.find("would take too much memory"), std::string::npos) << messages[0].problem;
  EXPECT_EQ(messages[1].lines, (std::vector<std::string>{"Subject: after", "", "z"}));
  EXPECT_EQ(messages[1].problem, "");

  // 560000 letters, eight for each empty line. They come after the empty lines, so a reader that
  // gave up as soon as the lines ran ahead of the text would fail here.
  const std::string paying_text(70000 * 8, 'a');
  messages = ReadAll("From x Sat Jan  3 01:05:34 1996\nSubject: paid\n" + empty_lines + paying_text + "\n\n" + next);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].problem, "");
  // The subject, 70000 empty lines and the long text make 70002.
  ASSERT_EQ(messages[0].lines.size(), 70002u);
  EXPECT_EQ(messages[0].lines.back(), paying_text);
}

TEST(MaildirReaderTest, ReadsCurAndNewWithTheSeenFlag) {
  TempFolder folder;
  for (const char* sub : {"/cur", "/new", "/tmp"}) CreateDirectories(folder.Path() + sub);
  // The seen flag is found among other flags; R alone, as in the next file, does not make a
  // message read.
  WriteTestFile(folder.File("cur/1.a:2,RS"), "Subject: seen\n\nx\n");
  WriteTestFile(folder.File("cur/2.b:2,R"), "Subject: replied\n\nx\n");
  WriteTestFile(folder.File("new/3.c"), "Subject: new\n\nx\n");
  WriteTestFile(folder.File("tmp/4.d"), "Subject: being delivered\n\nx\n");
  MaildirReader reader;
  std::string error;
  ASSERT_TRUE(reader.Open(folder.Path(), error)) << error;
  std::vector<std::pair<std::string, bool>> got;
  SourceMessage message;
  while (reader.Next(message)) got.emplace_back(message.lines.at(0), message.is_read);
  // Messages from cur come before those from new, and the file in tmp is not reported, since it
  // may still be in the middle of its delivery.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{
                     {"Subject: seen", true}, {"Subject: replied", false}, {"Subject: new", false}}));
  // The folder exists but has no cur or new inside, so it is refused as a Maildir.
  EXPECT_FALSE(MaildirReader().Open(folder.File("cur"), error));
}

}  // namespace
}  // namespace tw
