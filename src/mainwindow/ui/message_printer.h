// Prints plain-text lines on a printer (a real one, a PDF file or a print
// preview's pages) inside the page layout's margins, in the font given.
// A line wider than the page is wrapped after its last blank that fits, and
// a word wider than the page is broken; LayOutLines then keeps every printed
// line whole inside a page.
#pragma once

#include <QFont>
#include <string>
#include <vector>

#include "mainwindow/print_layout.h"
#include "mainwindow/print_settings.h"

class QPaintDevice;
class QPrinter;

namespace tw {

// The height of one printed line: the height of the capital letters in
// `font` on `device`, plus one pixel.
int PrintedLineHeight(const QFont& font, QPaintDevice* device);

// Gives `printer` the page margins printed text uses: kMinimumPrintMarginMm
// on every side, or the stored left and top margins where they are wider.
void ApplyTextPageMargins(QPrinter& printer, const PrintSettings& settings);

// The page measures of `printer` (inside its margins) for `font`.
PageMetrics PrinterPageMetrics(QPrinter& printer, const QFont& font);

// `lines` (stored bytes) as they are printed on `printer` in `font`: each
// cut to the width inside the page margins.
std::vector<std::string> WrapForPrinter(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font);

// Prints `lines` as one job; false when the job could not be started (no
// printer, an output file that cannot be written).
bool PrintTextLines(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font);

}  // namespace tw
