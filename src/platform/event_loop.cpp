/*
 * Runs one-shot timers kept in an unsorted list: ProcessPendingEvents takes out those that are due
 * and runs them by due time, and RunUntil sleeps until the earliest one before each pass.
 */
#include "platform/event_loop.h"

#include <algorithm>
#include <thread>

namespace tw {
namespace {

EventLoop* installed_loop = nullptr;

PlainEventLoop& DefaultLoop() {
  static PlainEventLoop loop;
  return loop;
}

}  // namespace

void PlainEventLoop::ProcessPendingEvents() {
  auto now = std::chrono::steady_clock::now();
  // Due timers leave the list before any action runs, because an action may call SingleShot and
  // grow `timers_`. A timer added that way waits for a later pass, even with a delay of 0.
  std::vector<Timer> due;
  auto split = std::stable_partition(timers_.begin(), timers_.end(),
                                     [&](const Timer& t) { return t.due > now; });
  std::move(split, timers_.end(), std::back_inserter(due));
  timers_.erase(split, timers_.end());
  std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
    // Timers due at the same instant run in the order they were added.
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Timer& timer : due) timer.action();
}

void PlainEventLoop::SingleShot(int milliseconds, std::function<void()> action) {
  timers_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds),
                     next_order_++, std::move(action)});
}

void PlainEventLoop::RunUntil(const std::function<bool()>& done) {
  while (!(done && done()) && !timers_.empty()) {
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const Timer& a, const Timer& b) { return a.due < b.due; })->due;
    auto now = std::chrono::steady_clock::now();
    if (next > now) std::this_thread::sleep_for(next - now);
    ProcessPendingEvents();
  }
}

EventLoop& CurrentEventLoop() { return installed_loop ? *installed_loop : DefaultLoop(); }

void InstallEventLoop(EventLoop* loop) { installed_loop = loop; }

}  // namespace tw
