// One QApplication for a GUI test program, created on first use.
#pragma once

#include <QApplication>

namespace tw::testing {

inline void EnsureQtApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "tidewing-test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace tw::testing
