// The main window as the program starts it: created over the program's
// state and its send tasks (both outlive it), the Inbox selected when the
// options say so, and the program ending
// when the window closes (not when the last visible window goes, since the
// main window may sit in the tray while a dialog closes). Also the start-up
// hooks that hand the start-up's requests to that window.
#pragma once

#include <QMainWindow>
#include <memory>

#include "app/ui/startup_sequence.h"

namespace tw {

class ProgramState;
class SendTaskRegistry;

std::unique_ptr<QMainWindow> CreateProgramMainWindow(ProgramState& state, SendTaskRegistry& send_tasks);

// Every start-up hook that concerns the main window: creating it, showing
// it, the first account after the first run, the start-up mail check and the
// requests of later starts. `state` and `send_tasks` outlive the program.
StartupHooks ProgramWindowHooks(ProgramState& state, SendTaskRegistry& send_tasks);

}  // namespace tw
