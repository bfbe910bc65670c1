// What keeps mailbox paths of its own (the rules name the mailboxes they file
// into) and must follow the folder tree's commands: a renamed or moved
// mailbox or folder, and a deleted one, whose deletion question says how many
// of its records it touches. The store calls it; the layer above implements
// it. Paths are relative to the mail root; a folder's ends in '/'.
// Single-threaded.
#pragma once

#include <cstddef>
#include <string>

namespace tw {

class MailboxPathFollower {
 public:
  virtual ~MailboxPathFollower() = default;
  // How many records file into the mailbox, or into a mailbox inside the
  // folder, at `relative_path`.
  virtual size_t CountFilingInto(const std::string& relative_path) = 0;
  // The mailbox or folder (and everything inside it) now lies elsewhere.
  virtual void Moved(const std::string& old_relative_path, const std::string& new_relative_path) = 0;
  // The mailbox or folder is gone.
  virtual void Deleted(const std::string& relative_path) = 0;
};

}  // namespace tw
