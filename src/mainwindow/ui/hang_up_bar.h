// The bar at the bottom of the main window that counts down before the
// dial-up connection is hung up after a mail task. It is hidden except
// during the countdown; its one-second timer drives the count, and a click
// on it keeps the connection. The counting itself is HangUpCountdown's.
#pragma once

#include <QLabel>

#include "transport/hang_up_countdown.h"

class QTimer;

namespace tw {

class HangUpBar : public QLabel, private HangUpCountdownView {
  Q_OBJECT
 public:
  explicit HangUpBar(QWidget* parent = nullptr);
  HangUpCountdown& Countdown() { return countdown_; }
  QTimer* Timer() const { return timer_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void CountdownStarted() override;
  void CountdownText(const std::string& text) override;
  void CountdownEnded() override;

  QTimer* timer_;
  HangUpCountdown countdown_;
};

}  // namespace tw
