// Handing things to the desktop: opening a file, folder or link with its
// associated program, starting a program, and playing a wave file. Nothing
// here goes through a shell: a path or link is always one argument, so its
// text can never become a command.
#pragma once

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
// Starts the user's web browser with no page: the desktop's browser
// alternatives first, then whatever the desktop opens web links with.
bool LaunchWebBrowser();
// Plays a wave file without waiting; a missing file or player plays nothing.
bool PlayWaveFile(const std::string& path);
// The local host name.
std::string LocalHostName();

}  // namespace tw
