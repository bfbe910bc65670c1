/*
 * Hands a target or the web browser to the desktop and warns through the current prompt when the
 * callback reports failure.
 */
#include "app/desktop_opening.h"

#include "app/user_prompt.h"
#include "platform/system_shell.h"

namespace tw {

std::string NotOpenedText(const std::string& what, const std::string& target, const std::string& reason) {
  return "Tidewing could not open " + what + ": " + reason + ".\n\n" + target + "\n\nYou can copy it from here.";
}

void OpenOnDesktopOrSay(const std::string& target, const std::string& what) {
  // Both strings are copied into the callback, so it does not depend on the caller's own still
  // existing.
  OpenWithDesktopThen(target, [target, what](bool opened) {
    if (!opened) CurrentPrompt().Warn(kNotOpenedCaption, NotOpenedText(what, target));
  });
}

void LaunchBrowserOrSay() {
  LaunchWebBrowserThen([](bool started) {
    if (!started) CurrentPrompt().Warn(kNotOpenedCaption, kNoBrowserText);
  });
}

}  // namespace tw
