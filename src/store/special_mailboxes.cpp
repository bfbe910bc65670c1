/*
 * Every form of a special mailbox is derived from its display name: the file name adds the
 * extension and the path adds the mail root. Both tests rebuild these strings for each mailbox and
 * compare, so they follow a changed name by themselves.
 */
#include "store/special_mailboxes.h"

#include "platform/file_system.h"

namespace tw {

const char* SpecialMailboxName(SpecialMailbox mailbox) {
  switch (mailbox) {
    case SpecialMailbox::kInbox:
      return "Inbox";
    case SpecialMailbox::kUnsent:
      return "Unsent";
    case SpecialMailbox::kSentItems:
      return "Sent Items";
    case SpecialMailbox::kUnfinished:
      return "Unfinished";
    case SpecialMailbox::kTrash:
      return "Trash";
  }
  return "";
}

std::string SpecialMailboxFileName(SpecialMailbox mailbox) {
  return std::string(SpecialMailboxName(mailbox)) + kMailboxExtension;
}

std::string SpecialMailboxPath(const std::string& mail_root, SpecialMailbox mailbox) {
  return WithTrailingSlash(mail_root) + SpecialMailboxFileName(mailbox);
}

bool IsSpecialMailboxName(const std::string& display_name) {
  for (SpecialMailbox mailbox : kSpecialMailboxes)
    if (display_name == SpecialMailboxName(mailbox)) return true;
  return false;
}

// Compares text only: with the root "/m", "/m/Inbox.twm" matches, but "/m//Inbox.twm" does not.
bool IsSpecialMailboxPath(const std::string& mail_root, const std::string& path) {
  for (SpecialMailbox mailbox : kSpecialMailboxes)
    if (path == SpecialMailboxPath(mail_root, mailbox)) return true;
  return false;
}

}  // namespace tw
