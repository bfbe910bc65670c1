// Prints plain-text lines on a printer (a real one, a PDF file or a print
// preview's pages): one text line per printed line, never wrapped, at the
// margins given, in the font given, laid out by LayOutLines so that every
// line is whole inside a page. A line wider than the page is cut off.
#pragma once

#include <QFont>
#include <string>
#include <vector>

#include "mainwindow/print_layout.h"

class QPaintDevice;
class QPrinter;

namespace tw {

// The height of one printed line: the height of the capital letters in
// `font` on `device`, plus one pixel.
int PrintedLineHeight(const QFont& font, QPaintDevice* device);

// The page measures of `printer` for `font` and `top_margin`.
PageMetrics PrinterPageMetrics(QPrinter& printer, const QFont& font, int top_margin);

// Prints `lines` (stored bytes) as one job; false when the job could not be
// started (no printer, an output file that cannot be written).
bool PrintTextLines(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font, int left_margin,
                    int top_margin);

}  // namespace tw
