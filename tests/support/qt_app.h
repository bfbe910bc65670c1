// One QApplication for a GUI test program, created on first use, and a wait
// that lets its events run.
#pragma once

#include <QApplication>
#include <QThread>
#include <chrono>
#include <functional>

namespace tw::testing {

inline void EnsureQtApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "tidewing-test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Runs window events (and the tasks' timers on the Qt loop) until `done`
// holds; false when it did not within `timeout_ms`.
inline bool RunQtUntil(const std::function<bool()>& done, int timeout_ms = 15000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace tw::testing
