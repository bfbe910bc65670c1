/*
 * Runs a function on a new thread and processes the caller's events about every 20 milliseconds
 * until it has finished.
 */
#include "platform/off_thread_call.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include "platform/event_loop.h"

namespace tw {

void RunWhileEventsRun(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      // An exception leaving the thread's function would end the process.
      failure = std::current_exception();
    }
    done.store(true, std::memory_order_release);
  });
  while (!done.load(std::memory_order_acquire)) {
    CurrentEventLoop().ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tw
