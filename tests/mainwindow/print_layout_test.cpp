/*
 * Checks how text is fitted to printed pages. Wrapping cuts each line into pieces no wider than
 * the page, using a measuring function passed in, so the tests can do without a real font. The
 * layout then gives each line a page and a top position from the line height, top margin and
 * printable height. The side margin has a lower limit of its own.
 */
#include "mainwindow/print_layout.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// Pages count from 0 and the lines come in page order, so the page of the last line plus one is
// the number of pages; no lines use no page.
int PagesUsed(const std::vector<PrintedLine>& lines) { return lines.empty() ? 0 : lines.back().page + 1; }

TEST(PrintLayoutTest, APageHoldsOnlyWholeLines) {
  // 4 + 10 * 9 = 94: nine lines end by 94 <= 100, a tenth would end at 104.
  PageMetrics page{10, 4, 100};
  EXPECT_EQ(LinesPerPage(page), 9);
  struct Case {
    std::size_t lines;
    int pages;
  } cases[] = {{0, 0}, {1, 1}, {9, 1}, {10, 2}, {18, 2}, {19, 3}};
  // At nine lines a page, 19 lines fill two pages and put one line on a third.
  for (const Case& c : cases) EXPECT_EQ(PagesUsed(LayOutLines(c.lines, page)), c.pages) << c.lines << " lines";

  for (const PrintedLine& line : LayOutLines(30, page)) {
    EXPECT_GE(line.top, page.top_margin);
    EXPECT_LE(line.top + page.line_height, page.printable_height);
  }
}

TEST(PrintLayoutTest, EachPageStartsAtTheTopMarginAndGoesDownALineAtATime) {
  // The second line ends at 4 + 2 * 10 = 24, within 30; a third would end at 34.
  std::vector<PrintedLine> lines = LayOutLines(4, {10, 4, 30});  // two lines a page
  ASSERT_EQ(lines.size(), 4u);
  int expected[][2] = {{0, 4}, {0, 14}, {1, 4}, {1, 14}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].page, expected[i][0]) << i;
    EXPECT_EQ(lines[i].top, expected[i][1]) << i;
  }
}

TEST(PrintLayoutTest, ALineTallerThanThePageStillGetsAPageOfItsOwn) {
  // Not even one line of 500 fits in the 96 left below the margin, but a count of 0 would leave
  // the lines without a page, so the least is 1.
  PageMetrics page{500, 4, 100};
  EXPECT_EQ(LinesPerPage(page), 1);
  std::vector<PrintedLine> lines = LayOutLines(3, page);
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].page, i);
    EXPECT_EQ(lines[i].top, 4);
  }
}

// Every character one unit wide (a UTF-8 sequence counts once).
double Characters(std::string_view text) {
  double width = 0;
  // The bytes after the first of a UTF-8 sequence have 10 as their top bits and are skipped, so C3
  // A9 counts as one.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  return width;
}

TEST(PrintLayoutTest, LongLinesWrapAtBlanksAndLongWordsBreak) {
  using Lines = std::vector<std::string>;
  // The page is ten wide. The blank at a break stays at the end of its piece, so "abcdefghij " has
  // eleven characters. Blanks at the start of a line are no place to break, or the first piece
  // would be blank.
  struct Case {
    const char* name;
    std::string line;
    Lines printed;
  } cases[] = {
      {"fits", "short line", {"short line"}},
      {"empty", "", {""}},
      {"wraps after the last blank that fits", "one two three four", {"one two ", "three four"}},
      {"a blank right at the edge", "abcdefghij klm", {"abcdefghij ", "klm"}},
      {"a word longer than the page", "abcdefghijklmnopqrstuvwxy", {"abcdefghij", "klmnopqrst", "uvwxy"}},
      {"a long word after a short one", "see abcdefghijklmno", {"see ", "abcdefghij", "klmno"}},
      {"leading blanks keep the first piece", "   abcdefghijkl", {"   abcdefg", "hijkl"}},
      {"never inside a character", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapLine(c.line, 10, Characters), c.printed) << c.name;

  // Nothing is lost and no piece is wider than the page, however narrow.
  std::string text = "The quick brown fox jumps over the lazy dog, again and again and again.";
  // At a width of 1 every word has to be broken, and at 20 the breaks can fall at blanks. Joining
  // the pieces must give back the text exactly, including the blanks.
  for (double width : {1.0, 3.0, 7.0, 20.0}) {
    Lines pieces = WrapLine(text, width, Characters);
    std::string joined;
    for (const std::string& piece : pieces) {
      joined += piece;
      std::string_view shown(piece);
      while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);  // a blank at the edge is not seen
      EXPECT_LE(Characters(shown), width) << piece;
    }
    EXPECT_EQ(joined, text) << width;
  }
  EXPECT_EQ(WrapLines({"abc", "one two three four"}, 10, Characters), (Lines{"abc", "one two ", "three four"}));
}

TEST(PrintLayoutTest, MarginsAreAtLeastFifteenMillimetres) {
  // The second argument is the number of units to an inch: 6 of 1200 is about 0.13 mm and is
  // raised to the minimum. A resolution of 0 also gives the minimum.
  EXPECT_DOUBLE_EQ(PrintMarginMm(6, 1200), kMinimumPrintMarginMm);
  EXPECT_DOUBLE_EQ(PrintMarginMm(0, 0), kMinimumPrintMarginMm);
  EXPECT_DOUBLE_EQ(PrintMarginMm(1200, 1200), 25.4);  // a wider stored margin is kept
}

}  // namespace
}  // namespace tw
