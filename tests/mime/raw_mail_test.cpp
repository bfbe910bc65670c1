// The line budget of reading a message: messages whose lines would take many
// times their size in memory are refused with a clear error before any line
// is made, whether the lines come as sent or out of a decoded body; every
// other message reads as before.
#include "mime/raw_mail.h"

#include <gtest/gtest.h>

#include "mime/base64_streams.h"
#include "mime/mime_error.h"
#include "mime/pim_msg.h"
#include "mime/text_helpers.h"

namespace tw {
namespace {

std::string Repeat(const std::string& piece, size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

constexpr const char* kHeader = "From: a@example.org\r\nSubject: lines\r\n\r\n";

TEST(RawMailTest, CountAndLineEndsAgreeWithTheSplit) {
  const char* texts[] = {"", "a", "a\r\nb\r\n", "a\n\nb", "\r\r\n\n", "\n", "a\rb\r", "x\r\n\r\n", "\r\n"};
  for (const char* text : texts) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    std::vector<std::string> lines = SplitIntoLines(text);
    EXPECT_EQ(CountLines(text), lines.size());
    std::string joined = JoinLinesWithCrLf(lines);
    if (!joined.empty()) joined.resize(joined.size() - 2);
    EXPECT_EQ(WithCrLfLineEnds(text), joined);
  }
}

TEST(RawMailTest, BudgetAllowsSmallMessagesAndAverageLinesOfEightBytes) {
  struct Case {
    size_t lines, bytes;
    bool fits;
  };
  const Case cases[] = {
      {kLinesAlwaysRead, kLinesAlwaysRead, true},  // a small message of empty lines
      {kLinesAlwaysRead + 1, kLinesAlwaysRead + 1, false},
      {1000000, 8000000, true},
      {1000001, 8000000, false},
      {16 * 1024 * 1024, 16 * 1024 * 1024, false},  // 16 MB of LF line ends
  };
  for (const Case& c : cases) EXPECT_EQ(FitsLineBudget(c.lines, c.bytes), c.fits) << c.lines << " in " << c.bytes;
}

TEST(RawMailTest, AMessageOfLineEndsIsRefusedBeforeItIsSplit) {
  const std::string raw = kHeader + Repeat("\n", 1024 * 1024);
  try {
    SplitWithinLineBudget(raw);
    FAIL() << "the message was read";
  } catch (const MimeError& error) {
    EXPECT_EQ(std::string(error.what()), "The message was not read: its 1048579 lines in " +
                                             std::to_string(raw.size()) + " bytes would take too much memory.");
  }
}

TEST(RawMailTest, AMessageWithinTheBudgetReadsAsBefore) {
  const std::string raw = kHeader + Repeat("abcdefgh\r\n", 200000) + Repeat("\r\n", 1000);
  TPimMsg message;
  message.RawMail = SplitWithinLineBudget(raw);
  message.ParseRawMail();
  ASSERT_EQ(message.Text.size(), 201000u);
  EXPECT_EQ(message.Text.front(), "abcdefgh");
  EXPECT_EQ(message.Text.back(), "");
  EXPECT_EQ(message.Subject, "lines");
  EXPECT_TRUE(message.RawMail.empty());
}

// Lines made by other code than the split are held to the same budget.
TEST(RawMailTest, ParseRefusesRawLinesOverTheBudgetAndFillsNothing) {
  TPimMsg message;
  message.RawMail = SplitIntoLines(kHeader + Repeat("\n", 300000));
  EXPECT_THROW(message.ParseRawMail(), MimeError);
  EXPECT_TRUE(message.Text.empty());
  EXPECT_TRUE(message.Headers.empty());
}

// Four base64 letters can hold three line ends: the decoded body is held to
// the budget on its own, while a decoded attachment is not split into lines.
TEST(RawMailTest, ADecodedBodyOfLineEndsIsRefusedAndAnAttachmentIsRead) {
  const std::string line_ends = Repeat("\n", 600000);
  std::string encoded = EncodeBase64(line_ends);
  std::string body;
  for (size_t at = 0; at < encoded.size(); at += 76) body += encoded.substr(at, 76) + "\r\n";
  TPimMsg text_message;
  text_message.RawMail = SplitWithinLineBudget("Subject: ends\r\nContent-Transfer-Encoding: base64\r\n\r\n" + body);
  EXPECT_THROW(text_message.ParseRawMail(), MimeError);

  TPimMsg attachment_message;
  attachment_message.RawMail = SplitWithinLineBudget(
      std::string("Subject: file\r\nContent-Type: text/plain; name=\"ends.txt\"\r\n"
                  "Content-Transfer-Encoding: quoted-printable\r\n\r\n") +
      Repeat("=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=0A=\r\n", 20000) + "x\r\n");
  attachment_message.ParseRawMail();
  ASSERT_EQ(attachment_message.AttachedFiles.Count(), 1);
  // A text attachment sent as text is saved with LF line ends.
  EXPECT_EQ(attachment_message.AttachedFiles[0].Data.value_or(""), Repeat("\n", 24 * 20000) + "x");
}

}  // namespace
}  // namespace tw
