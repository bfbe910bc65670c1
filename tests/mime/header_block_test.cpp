/*
 * Checks the functions that find, cut and strip mail headers held as a list of lines. FindHeader
 * joins a folded header into one line, and the value functions then take their part of such a
 * line. Search keys are given in upper case, with the colon when a header name is meant, while the
 * lines may use either case. A blank line ends the header block, except that FindHeader passes
 * over one at the very start.
 */
#include "mime/header_block.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Lines = std::vector<std::string>;

TEST(FindHeaderTest, UnfoldingKeepsTheBlankAtTheFold) {
  Lines lines = {"", "From: a@b", "Subject: Re: quarterly figures for the", " northern region", "\tagain", "To: c@d",
                 "", "Subject: body"};
  // Only the line ends go at a fold: the space before "northern" and the tab before "again" both
  // stay in the result.
  std::string line;
  ASSERT_TRUE(FindHeader("SUBJECT:", lines, line));
  EXPECT_EQ(line, "Subject: Re: quarterly figures for the northern region\tagain");
  ASSERT_TRUE(FindHeader("TO:", lines, line));
  EXPECT_EQ(line, "To: c@d");
}

TEST(FindHeaderTest, LooksOnlyInTheHeaderBlock) {
  Lines lines = {"From: a@b", "", "Subject: in the body"};
  // The marker text shows that a failed search leaves the output argument alone, so callers must
  // test the return value.
  std::string line = "unchanged";
  EXPECT_FALSE(FindHeader("SUBJECT:", lines, line));
  EXPECT_EQ(line, "unchanged");
  EXPECT_FALSE(FindHeader("SUBJECT:", Lines{}, line));
}

TEST(FindHeaderTest, MatchesTheNameWithoutRegardToCase) {
  std::string line;
  ASSERT_TRUE(FindHeader("CONTENT-TYPE:", Lines{"content-TYPE: text/plain"}, line));
  EXPECT_EQ(line, "content-TYPE: text/plain");
}

TEST(HeaderValueTest, StructuredValuesAreCutAtTheFirstSemicolon) {
  struct Case {
    std::string key, line, expected;
  };
  // The key may also be a parameter name. The value then runs from just after the key to the next
  // semicolon, trimmed, so the "=" and any quotes are still in it.
  for (const auto& c : std::vector<Case>{
           {"CONTENT-TYPE:", "Content-Type: text/plain; charset=us-ascii", "text/plain"},
           {"CONTENT-DISPOSITION:", "Content-Disposition: attachment; filename=a.txt", "attachment"},
           {"CONTENT-TYPE:", "Content-Type:   text/plain   ", "text/plain"},
           {"TO:", "From: a@b", ""},
           {"NAME", "Content-Type: application/pdf; name=\"report.pdf\"", "=\"report.pdf\""},
           {"FILENAME", "Content-Disposition: attachment; filename = x.txt ; size=3", "= x.txt"},
       }) {
    EXPECT_EQ(HeaderValue(c.key, c.line), c.expected) << c.line;
  }
}

TEST(WholeHeaderValueTest, KeepsTheSemicolonsOfTextHeaders) {
  EXPECT_EQ(WholeHeaderValue("SUBJECT:", "Subject:  Meeting; agenda attached  "), "Meeting; agenda attached");
  EXPECT_EQ(WholeHeaderValue("SUBJECT:", "subject:x"), "x");
  // The key must stand at the start of the line; finding "To:" inside "X-To:" is not a match.
  EXPECT_EQ(WholeHeaderValue("TO:", "X-To: a@b"), "");
}

TEST(StripHeaderBlockTest, LeavesTheBody) {
  // The run of blank lines after the headers goes too, including one made only of spaces, but the
  // blank inside the body stays.
  Lines lines = {"From: a", "Subject: b", "", "  ", "body 1", "", "body 2"};
  StripHeaderBlock(lines);
  EXPECT_EQ(lines, (Lines{"body 1", "", "body 2"}));
}

TEST(StripHeaderBlockTest, APartWithoutHeadersLosesItsFirstParagraph) {
  Lines lines = {"", "first paragraph", "", "second"};
  StripHeaderBlock(lines);
  EXPECT_EQ(lines, (Lines{"first paragraph", "", "second"}));  // leading blank: no header block
  // With no blank in front, lines up to the first blank count as headers whatever they hold; with
  // no blank at all, everything goes.
  Lines no_blank = {"first paragraph", "", "second"};
  StripHeaderBlock(no_blank);
  EXPECT_EQ(no_blank, (Lines{"second"}));
  Lines all_headers = {"A: 1", "B: 2"};
  StripHeaderBlock(all_headers);
  EXPECT_TRUE(all_headers.empty());
}

TEST(BoundaryFromContentTypeTest, ReadsQuotedAndBareBoundaries) {
  for (const char* line : {
           "Content-Type: multipart/mixed; boundary=abc",
           "Content-Type: multipart/mixed; boundary=\"abc\"",
           "Content-Type: multipart/mixed; boundary=abc; charset=x",
           "Content-Type: multipart/mixed; BOUNDARY = \"abc\"; x=y",
           "Content-Type: multipart/mixed;boundary=\"abc;def\"",  // cut at ";" even inside quotes
       }) {
    // The result is the delimiter as it appears between parts, with "--" in front and the quotes
    // removed.
    EXPECT_EQ(BoundaryFromContentType(line), "--abc") << line;
  }
  // Dashes that belong to the boundary itself are kept, so two of its own and the two added make
  // four.
  EXPECT_EQ(BoundaryFromContentType("Content-Type: multipart/mixed; boundary=\"--_PIM_bound_x\""),
            "----_PIM_bound_x");
}

}  // namespace
}  // namespace tw
