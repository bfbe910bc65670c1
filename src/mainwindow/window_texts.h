// The main window's fixed texts and the texts it builds: window captions, the
// counts panel, and the product name shown in the title bar.
#pragma once

#include <string>

#include "app/program_version.h"

namespace tw {

inline constexpr const char* kProductTitle = "Corvane Tidewing v" TIDEWING_VERSION;
// The application title: the tray tooltip and the caption of message boxes.
inline constexpr const char* kApplicationTitle = "Tidewing";

// "Corvane Tidewing v3.57 - [Inbox]" for a mailbox file ".../Inbox.twm".
std::string MailboxCaption(const std::string& mailbox_path);
// The display name of a mailbox or folder path: the last part up to its last ".".
std::string DisplayNameOfPath(const std::string& path);
// " A total of 12 messages, 3 unread."
std::string CountsText(int messages, int unread);

}  // namespace tw
