#include "mainwindow/ui/message_printer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <cmath>

#include "app/ui/stored_text.h"

namespace tw {

int PrintedLineHeight(const QFont& font, QPaintDevice* device) {
  QFontMetrics metrics(font, device);
  return metrics.boundingRect(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")).height() + 1;
}

PageMetrics PrinterPageMetrics(QPrinter& printer, const QFont& font, int top_margin) {
  // The painter's origin is the printable area's corner, so its height is
  // the printable height.
  return {PrintedLineHeight(font, &printer), top_margin, printer.height()};
}

bool PrintTextLines(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font, int left_margin,
                    int top_margin) {
  PageMetrics page = PrinterPageMetrics(printer, font, top_margin);
  std::vector<PrintedLine> placed = LayOutLines(lines.size(), page);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  QFont printer_font(font, &printer);
  painter.setFont(printer_font);
  QFontMetricsF metrics(printer_font, &printer);
  // Tab stops every eight blanks of the printed font, measured here in
  // printer pixels: the text layout's own tab handling scales differently
  // from one platform plugin to another.
  qreal tab_width = std::max<qreal>(1, 8 * metrics.horizontalAdvance(QLatin1Char(' ')));
  int width = std::max(1, printer.width() - left_margin);
  // Room for the descenders whatever the line height came to.
  qreal glyph_height = std::max<qreal>(page.line_height, metrics.height());
  int page_number = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (placed[i].page != page_number) {
      printer.newPage();
      page_number = placed[i].page;
    }
    QRectF box(left_margin, placed[i].top, width, glyph_height);
    painter.save();
    painter.setClipRect(box);  // a line wider than the page is cut off, not wrapped
    qreal x = left_margin;
    const QStringList pieces = StoredText(lines[i]).split(QLatin1Char('\t'));
    for (qsizetype piece = 0; piece < pieces.size(); ++piece) {
      if (piece > 0) x = left_margin + (std::floor((x - left_margin) / tab_width) + 1) * tab_width;
      painter.drawText(QPointF(x, placed[i].top + metrics.ascent()), pieces[piece]);
      x += metrics.horizontalAdvance(pieces[piece]);
    }
    painter.restore();
  }
  return painter.end();
}

}  // namespace tw
