#include "mainwindow/print_layout.h"

#include <algorithm>

namespace tw {

std::vector<PrintedLine> LayOutLines(std::size_t line_count, const PageMetrics& page) {
  int line_height = std::max(1, page.line_height);
  std::vector<PrintedLine> lines;
  lines.reserve(line_count);
  int page_number = 0;
  int on_this_page = 0;
  for (std::size_t i = 0; i < line_count; ++i) {
    int top = page.top_margin + line_height * on_this_page;
    // The first line of a page stays there even when it cannot fit, or a
    // tall font would never finish.
    if (on_this_page > 0 && top + line_height > page.printable_height) {
      ++page_number;
      on_this_page = 0;
      top = page.top_margin;
    }
    lines.push_back({page_number, top});
    ++on_this_page;
  }
  return lines;
}

int LinesPerPage(const PageMetrics& page) {
  int line_height = std::max(1, page.line_height);
  return std::max(1, (page.printable_height - page.top_margin) / line_height);
}

}  // namespace tw
