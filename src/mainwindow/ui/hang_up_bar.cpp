/*
 * Joins a one-second timer to HangUpCountdown, whose callbacks show the bar and start the timer,
 * set the text, then stop the timer and hide the bar; a click cancels.
 */
#include "mainwindow/ui/hang_up_bar.h"

#include <QTimer>

#include "app/ui/stored_text.h"

namespace tw {

HangUpBar::HangUpBar(QWidget* parent) : QLabel(parent), timer_(new QTimer(this)), countdown_(*this) {
  setObjectName(QStringLiteral("hangUpBar"));
  setFrameShape(QFrame::StyledPanel);
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
  setMargin(4);
  hide();
  // Set here but started only in CountdownStarted, so nothing ticks while idle.
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, [this] { countdown_.Tick(); });
}

void HangUpBar::mousePressEvent(QMouseEvent* event) {
  countdown_.Cancel();
  QLabel::mousePressEvent(event);
}

void HangUpBar::CountdownStarted() {
  show();
  timer_->start();
}

void HangUpBar::CountdownText(const std::string& text) { setText(StoredText(text)); }

void HangUpBar::CountdownEnded() {
  timer_->stop();
  hide();
}

}  // namespace tw
