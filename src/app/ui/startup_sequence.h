// The program's start-up and shutdown, in their fixed order: the home lock
// (or the hand-over to the copy already running on this home), the
// single-instance socket (its requests wait for the main window), locations
// (with the first-run wizard), the default-client question, the start-up
// password, the main window, and the event loop. The main window itself is
// supplied by the program's entry, so this layer does not depend on the
// windows above it.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "app/locations.h"
#include "app/startup_request.h"

namespace tw {

struct StartupHooks {
  // Runs once the home folder is locked and the locations are known, before
  // any mailbox is opened: the place for clearing what a crashed run left.
  std::function<void(const Locations&)> after_home_locked;
  // Creates the main window (not yet shown).
  std::function<std::unique_ptr<QMainWindow>()> create_main_window;
  // Runs after the window is up when the first-run wizard was shown.
  std::function<void(QMainWindow&)> after_first_run;
  // Acts on the request once the window is up (new message, mail check).
  std::function<void(QMainWindow&, const StartupRequest&, bool window_shown)> handle_request;
  // Shows the main window as the tray's "&Show" does; by default the window
  // is shown, restored and raised.
  std::function<void(QMainWindow&)> show_main_window;
  // A later start handed over a new message (recipient, subject, file to
  // attach). Unset, the running copy shows itself.
  std::function<void(QMainWindow&, const StartupRequest&)> new_message_from_later_start;
  // A later start asked for a mail check; the window has been shown already.
  // Unset, showing the window is all.
  std::function<void(QMainWindow&)> check_mail_from_later_start;
  // `tidewing-cli send` asked for the unsent messages to be sent; the window
  // has been shown already. Unset, showing the window is all.
  std::function<void(QMainWindow&)> send_unsent_from_later_start;
};

// Runs the whole program; returns the process exit code.
int RunTidewing(int argc, char** argv, const StartupHooks& hooks);

}  // namespace tw
