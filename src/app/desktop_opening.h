// Opening things for the user with the desktop (a folder, the web browser),
// and saying so when nothing did: a desktop without a file manager or a
// browser set up lets xdg-open fail quietly, and a command that then does
// nothing at all leaves the user guessing. The box names what could not be
// opened and shows its address, so that it can be copied and opened by hand.
#pragma once

#include <string>

namespace tw {

// The message box's caption and text for `what` ("the attachment folder",
// "the link") at `target`, not opened for `reason`.
inline constexpr const char* kNotOpenedCaption = "Tidewing";
inline constexpr const char* kNoOpenerReason = "no program on this desktop is set up to open it";
std::string NotOpenedText(const std::string& what, const std::string& target,
                          const std::string& reason = kNoOpenerReason);
inline constexpr const char* kNoBrowserText =
    "No web browser could be started: none is installed, or none is set as this desktop's web browser.";

// Opens `target` with the desktop; when that fails, warns (CurrentPrompt)
// with NotOpenedText(what, target).
void OpenOnDesktopOrSay(const std::string& target, const std::string& what);
// Starts the web browser; when none starts, warns with kNoBrowserText.
void LaunchBrowserOrSay();

}  // namespace tw
