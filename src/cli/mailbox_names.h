// How the tool names mailboxes and folders: the path of a ".twm" file as it
// stands, or a name in the tree under the mail root ("Inbox", "Work/Lists"
// for the mailbox Lists in the folder Work, "Work/" for the folder itself,
// "/" for the mail root). Inline, so that the tests that build a command
// file on its own need nothing more.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "store/special_mailboxes.h"

namespace tw::cli {

// The folder directories of "A/B/" under `mail_root` (which ends in '/').
inline std::string FolderPathInTree(const std::string& mail_root, const std::string& name) {
  std::string path = mail_root;
  size_t start = name.starts_with("/") ? 1 : 0;
  for (size_t slash = name.find('/', start); slash != std::string::npos; slash = name.find('/', start)) {
    path += name.substr(start, slash - start) + kFolderExtension + "/";
    start = slash + 1;
  }
  return path;
}

inline std::string MailboxPathInTree(const std::string& mail_root, const std::string& name) {
  if (name.ends_with(kMailboxExtension)) return ExpandPath(name);
  size_t last = name.rfind('/');
  std::string folder = last == std::string::npos ? mail_root : FolderPathInTree(mail_root, name.substr(0, last + 1));
  return folder + name.substr(last == std::string::npos ? 0 : last + 1) + kMailboxExtension;
}

}  // namespace tw::cli
