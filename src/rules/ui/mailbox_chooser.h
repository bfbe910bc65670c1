// How a rule editor asks for a destination mailbox. The rule windows do not
// own the folder tree: whoever opens them (the main window) passes its
// "Browse for folder" as this function. User-interface thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tw {

// The full path of the chosen mailbox file, or nothing when the user cancelled.
using MailboxChooser = std::function<std::optional<std::string>(QWidget* parent)>;

}  // namespace tw
