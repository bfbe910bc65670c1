// The program's start-up and shutdown, in their fixed order: locations (with
// the first-run wizard), the command line, the start-up password, the main
// window, and the event loop. The main window itself is supplied by the
// program's entry, so this layer does not depend on the windows above it.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "app/startup_request.h"

namespace tw {

struct StartupHooks {
  // Creates the main window (not yet shown).
  std::function<std::unique_ptr<QMainWindow>()> create_main_window;
  // Runs after the window is up when the first-run wizard was shown.
  std::function<void(QMainWindow&)> after_first_run;
  // Acts on the request once the window is up (new message, mail check).
  std::function<void(QMainWindow&, const StartupRequest&, bool window_shown)> handle_request;
};

// Runs the whole program; returns the process exit code.
int RunTidewing(int argc, char** argv, const StartupHooks& hooks);

}  // namespace tw
