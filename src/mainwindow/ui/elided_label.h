// A one-line value label that never widens its window: it asks for room for
// its whole text but makes do with any width, drawing what does not fit as
// an ellipsis, with the whole text as its tooltip. Its text() stays the
// whole value. Used for header values (a To line of two hundred addresses,
// a long subject).
#pragma once

#include <QLabel>

namespace tw {

class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // Sets the text and the tooltip.
  void SetFullText(const QString& text);
  // The text as it is drawn at the present width.
  QString ShownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextRoom() const;
};

}  // namespace tw
