// The rules follow the folder tree: when a mailbox or folder is renamed or
// moved, every incoming and outgoing rule that names it, or a mailbox inside
// it, names the new place; when one is deleted, the rules that filed into it
// are disabled (kept for the user to point elsewhere, matching nothing until
// then). Paths are relative to the mail root, as the rules files hold them;
// a folder's ends in '/', and a path matches whole components only, so
// "Work.FLD/" never touches "Workshop.FLD/...". Each operation reloads the
// rules files first and saves what it changed. User-interface thread.
#pragma once

#include <cstddef>
#include <string>

#include "store/mailbox_path_follower.h"

namespace tw {

// Whether `destination` is the mailbox at `path`, or lies inside the folder
// at `path` (one ending in '/').
bool DestinationWithin(const std::string& destination, const std::string& path);

// Rules whose destination lies at or under `old_path` name the same place
// under `new_path`; gives how many rules changed.
size_t MoveRuleDestinations(const std::string& old_path, const std::string& new_path);
// Enabled rules whose action files into a mailbox at or under `path`.
size_t CountRulesFilingInto(const std::string& path);
// Disables those rules; gives how many.
size_t DisableRulesFilingInto(const std::string& path);

class RulesFollowingMailboxes : public MailboxPathFollower {
 public:
  size_t CountFilingInto(const std::string& relative_path) override { return CountRulesFilingInto(relative_path); }
  void Moved(const std::string& old_relative_path, const std::string& new_relative_path) override {
    MoveRuleDestinations(old_relative_path, new_relative_path);
  }
  void Deleted(const std::string& relative_path) override { DisableRulesFilingInto(relative_path); }
};

}  // namespace tw
