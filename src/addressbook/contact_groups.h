// The contact groups: one list of group names for the whole process, in the
// order the windows show them. Entry 0 is always "Contacts", the main address
// book TW35_Contacts.ini in the home folder; every other group is the file
// "<name>.mcg" in the contacts folder ([Locations] Contacts). Names are
// compared without regard to ASCII case. The list is built by
// LoadContactGroups and changed only by the operations here, which keep the
// contact pane's group box and the address book window's tree in step
// through the views of address_book_views.h. User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace tw {

inline constexpr const char* kMainGroupName = "Contacts";
inline constexpr const char* kGroupFileExtension = ".mcg";
inline constexpr const char* kGroupExistsText = "Group already exists!";
inline constexpr const char* kContactPaneSection = "ContactPane";
inline constexpr const char* kLastSelectedGroupKey = "LastSelectedGroup";

// The current list (empty before the first load).
const std::vector<std::string>& ContactGroups();

// Builds the list: "Contacts", then the names of the contacts folder's
// "*.mcg" files (sorted by name; a name differing from one already listed
// only in case is skipped). Then, when a contact pane is installed, gives it
// the list with the group to show (GroupToShowAtStart) and fills it. Returns
// that group.
std::string LoadContactGroups();

// [ContactPane] LastSelectedGroup when it names a group, else "Contacts".
std::string GroupToShowAtStart();
// What the main window writes when it closes.
void SaveLastSelectedGroup(const std::string& group);

bool IsGroup(const std::string& name);
// The position of the group in the list, or -1.
int GroupIndex(const std::string& name);

// The group's file: TW35_Contacts.ini for the first group, else the contacts
// folder, the name as the list spells it, and ".mcg". "" for a name that is
// not a group (callers then read no contacts and write nothing).
std::string ContactFileOfGroup(const std::string& group);

// Each of these reports its refusal or failure through ReportError and then
// returns false with the list, the pane and the window unchanged.
//
// Refuses a name GroupNameProblem refuses, and an existing group's name
// ("Group already exists!"); creates the empty group file (and the contacts
// folder when missing), appends the name to the list, the pane's group box
// and the address book window's tree.
bool CreateGroup(const std::string& name);
// Renames the group at `index` and its file. Refuses index 0 (silently, as
// the window never offers it), a bad name, and another group's name or an
// existing file of that name ("Group already exists!"); a change of letter
// case only is allowed. A failed file rename is reported.
bool RenameGroup(int index, const std::string& new_name);
// Deletes the group's file and takes the name off the list and the pane's
// box. False for a name that is not a group and for the first group; a file
// that could not be deleted is reported (an already missing one is not).
bool DeleteGroup(const std::string& name);

// For tests and the command-line tool: replaces the list as it stands.
void SetContactGroupsForTesting(std::vector<std::string> groups);

}  // namespace tw
