#include "mainwindow/ui/message_printer.h"

#include <QFontMetrics>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <cmath>

#include "app/ui/stored_text.h"

namespace tw {
namespace {

// Tab stops every eight blanks of the printed font, measured here in
// printer pixels: the text layout's own tab handling scales differently
// from one platform plugin to another. Wrapped pieces start their own stops.
class TabbedText {
 public:
  TabbedText(const QFont& printer_font, QPrinter& printer) : metrics_(printer_font, &printer) {
    tab_width_ = std::max<qreal>(1, 8 * metrics_.horizontalAdvance(QLatin1Char(' ')));
  }

  // Calls draw(x, piece) for each tab-separated piece of `text`; the width.
  template <typename Draw>
  qreal Lay(const QString& text, Draw draw) const {
    qreal x = 0;
    const QStringList pieces = text.split(QLatin1Char('\t'));
    for (qsizetype piece = 0; piece < pieces.size(); ++piece) {
      if (piece > 0) x = (std::floor(x / tab_width_) + 1) * tab_width_;
      draw(x, pieces[piece]);
      x += metrics_.horizontalAdvance(pieces[piece]);
    }
    return x;
  }
  qreal Width(std::string_view bytes) const {
    return Lay(StoredText(bytes), [](qreal, const QString&) {});
  }
  const QFontMetricsF& Metrics() const { return metrics_; }

 private:
  QFontMetricsF metrics_;
  qreal tab_width_ = 1;
};

}  // namespace

int PrintedLineHeight(const QFont& font, QPaintDevice* device) {
  QFontMetrics metrics(font, device);
  return metrics.boundingRect(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")).height() + 1;
}

void ApplyTextPageMargins(QPrinter& printer, const PrintSettings& settings) {
  int dpi = printer.resolution();
  QMarginsF margins(PrintMarginMm(settings.left_margin, dpi), PrintMarginMm(settings.top_margin, dpi),
                    kMinimumPrintMarginMm, kMinimumPrintMarginMm);
  printer.setPageMargins(margins, QPageLayout::Millimeter);
}

PageMetrics PrinterPageMetrics(QPrinter& printer, const QFont& font) {
  // The painter's origin is the corner inside the margins, so the text
  // starts there and the paintable height is the printable height.
  return {PrintedLineHeight(font, &printer), 0, printer.height()};
}

std::vector<std::string> WrapForPrinter(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font) {
  TabbedText text(QFont(font, &printer), printer);
  return WrapLines(lines, std::max(1, printer.width()), [&text](std::string_view piece) { return text.Width(piece); });
}

bool PrintTextLines(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font) {
  PageMetrics page = PrinterPageMetrics(printer, font);
  std::vector<std::string> printed = WrapForPrinter(printer, lines, font);
  std::vector<PrintedLine> placed = LayOutLines(printed.size(), page);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  QFont printer_font(font, &printer);
  painter.setFont(printer_font);
  TabbedText text(printer_font, printer);
  qreal ascent = text.Metrics().ascent();
  int page_number = 0;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    if (placed[i].page != page_number) {
      printer.newPage();
      page_number = placed[i].page;
    }
    text.Lay(StoredText(printed[i]), [&](qreal x, const QString& piece) {
      painter.drawText(QPointF(x, placed[i].top + ascent), piece);
    });
  }
  return painter.end();
}

}  // namespace tw
