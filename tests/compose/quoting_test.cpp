// The body-editing helpers: prefixes, introduction, Paste Quoted, ROT13 and
// inserting a text file.
#include "compose/quoting.h"

#include <gtest/gtest.h>

#include "compose/rot13.h"
#include "compose/text_file_insertion.h"
#include "platform/clock.h"
#include "support/app_fixture.h"

namespace tw {
namespace {

using Lines = std::vector<std::string>;

// A prefix is added unless the subject already begins with it in some letter case. "Re" lacks the
// colon, so it does not count and becomes "Re:Re".
TEST(QuotingTest, PrefixComparesOnlyAsciiLetterCase) {
  EXPECT_EQ(WithSubjectPrefix("RE:Hello", "Re:"), "RE:Hello");
  EXPECT_EQ(WithSubjectPrefix("Re", "Re:"), "Re:Re");
  EXPECT_EQ(WithSubjectPrefix("", "FW:"), "FW:");
  EXPECT_EQ(WithSubjectPrefix("Fw: x", "FW:"), "Fw: x");
}

TEST(QuotingTest, IntroductionTokens) {
  IntroductionValues values{"Bob", "1/2/2024 10:00:00"};
  // An empty format falls back to a stock line. $NL splits lines, so "$NL$FROM$NL" gives three,
  // the outer two empty. Tokens need no word boundary: in "$$FROMM" the first "$" and the last "M"
  // stay as text.
  struct Case {
    std::string format;
    Lines lines;
  } const cases[] = {
      {"", {"Original message from: Bob"}},
      {"$FROM wrote on $DATE:", {"Bob wrote on 1/2/2024 10:00:00:"}},
      {"$NL$FROM$NL", {"", "Bob", ""}},
      {"$from $Date", {"$from $Date"}},  // exact case only
      {"$$FROMM", {"$BobM"}},
  };
  for (const Case& c : cases) EXPECT_EQ(IntroductionLines(c.format, values), c.lines) << c.format;
}

TEST(QuotingTest, MidnightLeavesTheTimeOut) {
  // An OLE date keeps the time as a fraction of a day: noon is .5 and midnight is 0, the same as a
  // date without a time.
  double noon = OleDateFromLocal({2024, 3, 5, 12, 0, 0});
  double midnight = OleDateFromLocal({2024, 3, 5, 0, 0, 0});
  EXPECT_EQ(IntroductionDate(midnight), FormatShortDate(midnight));
  EXPECT_EQ(IntroductionDate(noon), FormatShortDate(noon) + " " + FormatLongTime(noon));
}

TEST(QuotingTest, PasteQuotedInsertsAtTheCaret) {
  std::string pasted = QuotedPasteText("one\ntwo\r\nthree", "> ");
  EXPECT_EQ(pasted, "> one\r\n> two\r\n> three\r\n");
  // Offset 4 lies just behind "ab\r\n". The pasted text ends in CRLF, so "cd" still starts its own
  // line.
  EXPECT_EQ(InsertAtCaret("ab\r\ncd", 4, pasted), "ab\r\n> one\r\n> two\r\n> three\r\ncd");
  // A caret beyond the end is taken as the end.
  EXPECT_EQ(InsertAtCaret("ab", 99, "x"), "abx");
}

TEST(QuotingTest, Rot13TwiceRestoresTheText) {
  // The two UTF-8 bytes of the accented letter, like the digits, must pass through unchanged.
  const std::string text = "Hello, World! zZ 09 caf\xC3\xA9";
  EXPECT_EQ(Rot13("Hello, zZ"), "Uryyb, mM");
  EXPECT_EQ(Rot13(Rot13(text)), text);
}

class TextFileInsertionTest : public testing::AppFixture {};

TEST_F(TextFileInsertionTest, LinesEndInCrLfAndFailuresAreReported) {
  std::string file = home_.File("notes.txt");
  // The last line has no line end in the file but gets a CRLF all the same.
  testing::WriteTestFile(file, "one\ntwo");
  EXPECT_EQ(TextFileForInsertion(file), std::optional<std::string>("one\r\ntwo\r\n"));

  EXPECT_FALSE(TextFileForInsertion(home_.File("missing.txt")));
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_EQ(errors_.errors[0].rfind(std::string(kInsertTextFileFailedText) + "'", 0), 0u);
  EXPECT_NE(errors_.errors[0].find("missing.txt"), std::string::npos);
}

}  // namespace
}  // namespace tw
