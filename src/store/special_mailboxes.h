// The five special mailboxes of the mail root (Inbox, Unsent, Sent Items,
// Unfinished, Trash): their names, file names and paths, in the one place the
// folder tree, the rules, the tasks and the command-line tool take them from.
// They lie in the mail root only; a file of the same name in a folder is an
// ordinary mailbox.
#pragma once

#include <string>

namespace tw {

inline constexpr const char* kMailboxExtension = ".twm";
inline constexpr const char* kFolderExtension = ".FLD";

enum class SpecialMailbox { kInbox, kUnsent, kSentItems, kUnfinished, kTrash };

// In the order the folder tree shows them.
inline constexpr SpecialMailbox kSpecialMailboxes[] = {SpecialMailbox::kInbox, SpecialMailbox::kUnsent,
                                                       SpecialMailbox::kSentItems, SpecialMailbox::kUnfinished,
                                                       SpecialMailbox::kTrash};

// "Inbox", "Sent Items", ...: the display name.
const char* SpecialMailboxName(SpecialMailbox mailbox);
// "Inbox.twm": the file name in the mail root.
std::string SpecialMailboxFileName(SpecialMailbox mailbox);
// The file in `mail_root` ('/' added when missing).
std::string SpecialMailboxPath(const std::string& mail_root, SpecialMailbox mailbox);
// True for one of the five display names, compared exactly (case-sensitive).
bool IsSpecialMailboxName(const std::string& display_name);
// True when `path` is exactly one of the five files of `mail_root`.
bool IsSpecialMailboxPath(const std::string& mail_root, const std::string& path);

}  // namespace tw
