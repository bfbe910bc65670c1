// The event loop of the windowed program: pending window events and one-shot
// timers run through Qt.
#pragma once

#include "platform/event_loop.h"

namespace tw {

class QtEventLoop : public EventLoop {
 public:
  void ProcessPendingEvents() override;
  void SingleShot(int milliseconds, std::function<void()> action) override;
};

}  // namespace tw
