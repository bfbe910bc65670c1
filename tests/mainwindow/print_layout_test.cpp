#include "mainwindow/print_layout.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

int PagesUsed(const std::vector<PrintedLine>& lines) { return lines.empty() ? 0 : lines.back().page + 1; }

TEST(PrintLayoutTest, APageHoldsOnlyWholeLines) {
  // 4 + 10 * 9 = 94: nine lines end by 94 <= 100, a tenth would end at 104.
  PageMetrics page{10, 4, 100};
  EXPECT_EQ(LinesPerPage(page), 9);
  struct Case {
    std::size_t lines;
    int pages;
  } cases[] = {{0, 0}, {1, 1}, {9, 1}, {10, 2}, {18, 2}, {19, 3}};
  for (const Case& c : cases) EXPECT_EQ(PagesUsed(LayOutLines(c.lines, page)), c.pages) << c.lines << " lines";

  for (const PrintedLine& line : LayOutLines(30, page)) {
    EXPECT_GE(line.top, page.top_margin);
    EXPECT_LE(line.top + page.line_height, page.printable_height);
  }
}

TEST(PrintLayoutTest, EachPageStartsAtTheTopMarginAndGoesDownALineAtATime) {
  std::vector<PrintedLine> lines = LayOutLines(4, {10, 4, 30});  // two lines a page
  ASSERT_EQ(lines.size(), 4u);
  int expected[][2] = {{0, 4}, {0, 14}, {1, 4}, {1, 14}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].page, expected[i][0]) << i;
    EXPECT_EQ(lines[i].top, expected[i][1]) << i;
  }
}

TEST(PrintLayoutTest, ALineTallerThanThePageStillGetsAPageOfItsOwn) {
  PageMetrics page{500, 4, 100};
  EXPECT_EQ(LinesPerPage(page), 1);
  std::vector<PrintedLine> lines = LayOutLines(3, page);
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].page, i);
    EXPECT_EQ(lines[i].top, 4);
  }
}

}  // namespace
}  // namespace tw
