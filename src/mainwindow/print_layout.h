// Where printed text lines go: how a line too wide for the page is wrapped,
// which page each printed line lands on and how far down it. Every line is
// printed whole inside the printable height of its page; a line that would
// reach past it starts the next page, and a line taller than a page still
// gets a page of its own. Units are the printer's pixels; widths come from a
// measuring function, so the layout needs no font of its own.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct PrintedLine {
  int page = 0;  // from 0
  int top = 0;   // from the top of the printable area
};

struct PageMetrics {
  int line_height = 1;
  int top_margin = 0;
  int printable_height = 0;
};

// The narrowest page margin printed text gets, whatever the settings hold.
inline constexpr double kMinimumPrintMarginMm = 15.0;

// A page margin in millimetres for a margin stored in printer pixels: the
// stored one where it is wider than kMinimumPrintMarginMm.
double PrintMarginMm(int stored_pixels, int dots_per_inch);

// The printed width of a piece of a line (stored bytes).
using TextWidth = std::function<double(std::string_view)>;

// `line` cut into pieces no wider than `width`: after the last blank that
// still fits, or, for a word wider than the page, after its last character
// that fits (never inside a UTF-8 sequence). Every piece holds at least one
// character; an empty line stays one empty piece.
std::vector<std::string> WrapLine(const std::string& line, double width, const TextWidth& width_of);
// Every line wrapped, in order.
std::vector<std::string> WrapLines(const std::vector<std::string>& lines, double width, const TextWidth& width_of);

std::vector<PrintedLine> LayOutLines(std::size_t line_count, const PageMetrics& page);

// How many lines one page holds (at least one).
int LinesPerPage(const PageMetrics& page);

}  // namespace tw
