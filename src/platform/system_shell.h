// Handing things to the desktop: opening a file, folder or link with its
// associated program, starting a program, and playing a wave file. Nothing
// here goes through a shell: a path or link is always one argument, so its
// text can never become a command.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tw {

// The desktop's opener for files, folders and links.
inline constexpr const char* kDesktopOpener = "xdg-open";

// Starts `program` with `arguments` detached; false when it could not start.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments);
// Opens a file, folder or link with the desktop's associated program (xdg-open).
bool OpenWithDesktop(const std::string& target);
// Replaces the program OpenWithDesktop starts (tests point it at a harmless
// command instead of the real desktop); returns the one it replaces.
std::string SetDesktopOpener(const std::string& program);
// Whether a started program did its work, told to `outcome` from the event
// loop (platform/event_loop.h): false at once when it cannot start, false
// when it ends in failure within `patience_ms` (xdg-open without a program
// for the target: exit status 3 or 4), true when it ends well or is still
// running by then (an opener may wait for the program it started).
using StartOutcome = std::function<void(bool worked)>;
inline constexpr int kStartPatienceMs = 3000;
void StartProgramThen(const std::string& program, const std::vector<std::string>& arguments, StartOutcome outcome,
                      int patience_ms = kStartPatienceMs);
void OpenWithDesktopThen(const std::string& target, StartOutcome outcome, int patience_ms = kStartPatienceMs);
// Starts the user's web browser with no page: the desktop's browser
// alternatives first, then whatever the desktop opens web links with.
void LaunchWebBrowserThen(StartOutcome outcome, int patience_ms = kStartPatienceMs);
// Plays a wave file without waiting; a missing file or player plays nothing.
bool PlayWaveFile(const std::string& path);
// The local host name.
std::string LocalHostName();

}  // namespace tw
