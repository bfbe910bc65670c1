// Where printed text lines go: which page each line lands on and how far
// down it. Every line is printed whole inside the printable height of its
// page; a line that would reach past it starts the next page. No line is
// wrapped, and a line taller than a page still gets a page of its own.
// Units are the printer's pixels.
#pragma once

#include <cstddef>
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

std::vector<PrintedLine> LayOutLines(std::size_t line_count, const PageMetrics& page);

// How many lines one page holds (at least one).
int LinesPerPage(const PageMetrics& page);

}  // namespace tw
