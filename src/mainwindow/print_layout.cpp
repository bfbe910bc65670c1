#include "mainwindow/print_layout.h"

#include <algorithm>
#include <iterator>

namespace tw {
namespace {

constexpr double kMillimetresPerInch = 25.4;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The end of the character that starts at `at`.
std::size_t NextCharacterEnd(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && IsContinuationByte(text[end])) ++end;
  return end;
}

// The longest start of `text` (ending on a character boundary) no wider
// than `width`, but at least its first character.
std::size_t FittingLength(std::string_view text, double width, const TextWidth& width_of) {
  std::size_t fits = NextCharacterEnd(text, 0);
  if (width_of(text) <= width) return text.size();
  // Widths grow with length, so the boundary is found by halving.
  std::size_t low = fits, high = text.size();
  while (high - low > 1) {
    std::size_t middle = low + (high - low) / 2;
    while (middle < high && IsContinuationByte(text[middle])) ++middle;
    if (middle >= high) break;
    if (width_of(text.substr(0, middle)) <= width) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

double PrintMarginMm(int stored_pixels, int dots_per_inch) {
  double stored = dots_per_inch > 0 ? stored_pixels * kMillimetresPerInch / dots_per_inch : 0;
  return std::max(kMinimumPrintMarginMm, stored);
}

std::vector<std::string> WrapLine(const std::string& line, double width, const TextWidth& width_of) {
  std::vector<std::string> pieces;
  std::string_view rest(line);
  while (rest.size() > 0) {
    std::size_t length = FittingLength(rest, width, width_of);
    if (length < rest.size()) {
      // Break after the last blank that fits, so words stay whole; blanks
      // that only indent the line are no break.
      std::string_view candidate = rest.substr(0, length + 1);
      std::size_t blank = candidate.find_last_of(' ');
      bool after_a_word = blank != std::string_view::npos && candidate.substr(0, blank).find_first_not_of(' ') !=
                                                                 std::string_view::npos;
      if (after_a_word) length = blank + 1;
    }
    pieces.emplace_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  if (pieces.empty()) pieces.emplace_back();
  return pieces;
}

std::vector<std::string> WrapLines(const std::vector<std::string>& lines, double width, const TextWidth& width_of) {
  std::vector<std::string> wrapped;
  wrapped.reserve(lines.size());
  for (const std::string& line : lines) {
    std::vector<std::string> pieces = WrapLine(line, width, width_of);
    wrapped.insert(wrapped.end(), std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
  }
  return wrapped;
}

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
