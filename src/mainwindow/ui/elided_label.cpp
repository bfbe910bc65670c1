#include "mainwindow/ui/elided_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <cmath>

namespace tw {
namespace {

int HorizontalExtras(const QLabel& label) {
  QMargins margins = label.contentsMargins();
  return margins.left() + margins.right() + 2 * label.margin();
}

// Line breaks in a header value would make a second line the pane has no
// room for.
QString OneLine(QString text) {
  return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

void ElidedLabel::SetFullText(const QString& text) {
  setText(text);
  setToolTip(text);
}

QString ElidedLabel::ShownText() const {
  return fontMetrics().elidedText(OneLine(text()), Qt::ElideRight, TextRoom().width());
}

QSize ElidedLabel::sizeHint() const {
  // Rounded up: a width rounded down would elide a text that was given all
  // the room it asked for.
  int text_width = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(OneLine(text())))) + 1;
  return {text_width + HorizontalExtras(*this), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
  return {fontMetrics().horizontalAdvance(QStringLiteral("...")) + HorizontalExtras(*this),
          QLabel::minimumSizeHint().height()};
}

QRect ElidedLabel::TextRoom() const {
  int inset = margin();
  return contentsRect().adjusted(inset, inset, -inset, -inset);
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
  QString shown = ShownText();
  if (shown == text()) {
    QLabel::paintEvent(event);  // the label's own drawing, selection included
    return;
  }
  QPainter painter(this);
  style()->drawItemText(&painter, TextRoom(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), shown, foregroundRole());
}

}  // namespace tw
