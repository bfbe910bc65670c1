// Copying or moving contacts between groups (dragging contacts onto a group
// in the address book window; Control held copies).
#pragma once

#include <string>
#include <vector>

namespace tw {

// For each full name, every key of its section in the source group's file is
// written, in that order, into the section of the same name in the target's
// file (keys there already are overwritten, others kept: a contact of the
// same name is merged, the moved contact's values winning). When moving, the
// section is then erased from the source, only after the target was
// written. Names not in the source are skipped. Afterwards the contact pane
// is refilled when it shows the source or the target; the window reloads its
// own list. False (reported) when a file could not be written; the contacts
// handled before stay handled.
bool CopyContactsToGroup(const std::vector<std::string>& full_names, const std::string& source_group,
                         const std::string& target_group, bool move);

}  // namespace tw
