/*
 * Counts down to the hang-up: Start shows the first number, each Tick the next, and Cancel stops
 * the count before `hang_up_` runs.
 */
#include "transport/hang_up_countdown.h"

#include <utility>

#include "transport/dial_up_hang_up.h"

namespace tw {

HangUpCountdown::HangUpCountdown(HangUpCountdownView& view, std::function<void()> hang_up)
    : view_(view), hang_up_(std::move(hang_up)) {
  if (!hang_up_) hang_up_ = [] { HangUpNow(); };
}

void HangUpCountdown::Start() {
  running_ = true;
  // Start ticks once itself, so 6 gives a first text of 5; the fifth timer tick after that shows 0
  // and hangs up.
  counter_ = 6;
  view_.CountdownStarted();
  Tick();
}

void HangUpCountdown::Tick() {
  if (!running_) return;
  --counter_;
  view_.CountdownText(HangUpCountdownText(counter_));
  if (counter_ > 0) return;
  // Cleared before the callbacks, so a Tick or Cancel made from within them returns at once.
  running_ = false;
  view_.CountdownEnded();
  hang_up_();
}

void HangUpCountdown::Cancel() {
  if (!running_) return;
  running_ = false;
  view_.CountdownEnded();
}

std::string HangUpCountdownText(int seconds) {
  return "Hanging up in " + std::to_string(seconds) + " seconds... (click to preserve connection)";
}

}  // namespace tw
