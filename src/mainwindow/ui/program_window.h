// The main window as the program starts it: created over the program's
// state and its send tasks (both outlive it), the Inbox selected when the
// options say so, and the program ending
// when the window closes (not when the last visible window goes, since the
// main window may sit in the tray while a dialog closes).
#pragma once

#include <QMainWindow>
#include <memory>

namespace tw {

class ProgramState;
class SendTaskRegistry;

std::unique_ptr<QMainWindow> CreateProgramMainWindow(ProgramState& state, SendTaskRegistry& send_tasks);

}  // namespace tw
