// The event loop that long operations let run while they wait: the network
// clients before each command and while a reply is pending, the database
// engine during long passes. The windowed program installs a Qt-backed loop;
// tests and the command-line tool use PlainEventLoop. Single-threaded.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace tw {

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Runs whatever is ready now (window events, due timers) and returns.
  virtual void ProcessPendingEvents() = 0;
  // Calls `action` once, from the loop, after `milliseconds`.
  virtual void SingleShot(int milliseconds, std::function<void()> action) = 0;
};

// A loop without windows: only one-shot timers.
class PlainEventLoop : public EventLoop {
 public:
  void ProcessPendingEvents() override;
  void SingleShot(int milliseconds, std::function<void()> action) override;
  // Runs timers until none is left or `done` returns true, sleeping between.
  void RunUntil(const std::function<bool()>& done);
  size_t PendingTimers() const { return timers_.size(); }

 private:
  struct Timer {
    std::chrono::steady_clock::time_point due;
    uint64_t order;
    std::function<void()> action;
  };
  std::vector<Timer> timers_;
  uint64_t next_order_ = 0;
};

// The loop in use; a PlainEventLoop until another one is installed.
EventLoop& CurrentEventLoop();
// Installs `loop` (not owned); nullptr goes back to the plain loop.
void InstallEventLoop(EventLoop* loop);

}  // namespace tw
