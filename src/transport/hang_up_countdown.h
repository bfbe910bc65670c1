// The five-second countdown before a dial-up connection is hung up after a
// mail task, which the user may cancel by a click. The counter and the texts
// live here; the view shows the panel and runs a one-second timer that calls
// Tick. When the count reaches 0 the panel goes and the connection is hung
// up. User-interface thread only.
#pragma once

#include <functional>
#include <string>

namespace tw {

class HangUpCountdownView {
 public:
  virtual ~HangUpCountdownView() = default;
  // Show the panel and start the one-second timer.
  virtual void CountdownStarted() = 0;
  virtual void CountdownText(const std::string& text) = 0;
  // Hide the panel and stop the timer.
  virtual void CountdownEnded() = 0;
};

class HangUpCountdown {
 public:
  // `view` must outlive the countdown; `hang_up` runs when the count reaches
  // 0 (HangUpNow unless a test replaces it).
  explicit HangUpCountdown(HangUpCountdownView& view, std::function<void()> hang_up = {});

  // Shows the panel with 5 at once; a countdown already running starts over.
  void Start();
  // One second passed: the next number, and the hang-up after 0.
  void Tick();
  // The click on the panel: the connection stays.
  void Cancel();
  bool Running() const { return running_; }

 private:
  HangUpCountdownView& view_;
  std::function<void()> hang_up_;
  int counter_ = 0;
  bool running_ = false;
};

// Format ("Hanging up in %d seconds... (click to preserve connection)", n).
std::string HangUpCountdownText(int seconds);

}  // namespace tw
