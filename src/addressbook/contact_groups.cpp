/*
 * Keeps the group names in one static list and ties each entry to a file, with lookups going
 * through GroupIndex so that letter case does not matter. Until the list is filled, even
 * "Contacts" is not found and has no file path. Creating, renaming and deleting do the file work
 * first and touch the list and the installed views only once it has succeeded, which is why a
 * failure needs no undoing. Position 0 is special throughout: its file lies outside the naming
 * scheme of the other groups.
 */
#include "addressbook/contact_groups.h"

#include "addressbook/address_book_views.h"
#include "addressbook/contact_names.h"
#include "addressbook/contact_store.h"
#include "app/error_report.h"
#include "app/locations.h"
#include "app/options.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

std::vector<std::string>& GroupList() {
  static std::vector<std::string> groups;
  return groups;
}

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string GroupFilePath(const std::string& name) {
  return WithTrailingSlash(AppLocations().contacts_folder) + name + kGroupFileExtension;
}

// The names of the "*.mcg" files of the contacts folder, each without the
// text from its last ".".
std::vector<std::string> GroupFileNames() {
  std::vector<std::string> names;
  std::string folder = WithTrailingSlash(AppLocations().contacts_folder);
  for (const std::string& entry : ListDirectory(folder)) {
    // The ending is compared with its case, so "Work.MCG" is not listed, and a folder whose name
    // ends in ".mcg" is passed over.
    if (!EndsWith(entry, kGroupFileExtension) || DirectoryExists(folder + entry)) continue;
    // Only the last dot counts: "team.old.mcg" gives "team.old", while ".mcg" gives an empty name
    // and is dropped below.
    std::string name = entry.substr(0, entry.rfind('.'));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

bool ReportGroupNameProblem(const std::string& name) {
  std::string problem = GroupNameProblem(name);
  if (problem.empty()) return false;
  ReportError(problem);
  return true;
}

}  // namespace

const std::vector<std::string>& ContactGroups() { return GroupList(); }

void SetContactGroupsForTesting(std::vector<std::string> groups) { GroupList() = std::move(groups); }

int GroupIndex(const std::string& name) {
  const std::vector<std::string>& groups = GroupList();
  for (size_t i = 0; i < groups.size(); ++i)
    if (IniFile::NamesEqual(groups[i], name)) return static_cast<int>(i);
  return -1;
}

bool IsGroup(const std::string& name) { return GroupIndex(name) >= 0; }

std::string LoadContactGroups() {
  std::vector<std::string>& groups = GroupList();
  // The main group goes in before the folder is read, so it holds position 0 and a file named
  // "contacts.mcg" is skipped as a duplicate of it. IsGroup below searches this same list as it
  // grows.
  groups.assign(1, kMainGroupName);
  for (const std::string& name : GroupFileNames())
    if (!IsGroup(name)) groups.push_back(name);
  std::string shown = GroupToShowAtStart();
  if (ContactPaneView* pane = InstalledContactPane()) {
    pane->ShowGroupList(groups, shown);
    FillContactPane(shown);
  }
  return shown;
}

std::string GroupToShowAtStart() {
  std::string remembered = OptionsFile().ReadString(kContactPaneSection, kLastSelectedGroupKey, kMainGroupName);
  int index = GroupIndex(remembered);
  // Returning the list's spelling means a remembered "FRIENDS" comes back as "Friends"; a group
  // deleted since then falls back to the main one.
  return index < 0 ? std::string(kMainGroupName) : GroupList()[index];
}

void SaveLastSelectedGroup(const std::string& group) {
  OptionsFile().WriteString(kContactPaneSection, kLastSelectedGroupKey, group);
}

std::string ContactFileOfGroup(const std::string& group) {
  int index = GroupIndex(group);
  if (index < 0) return "";
  // The list's spelling, so that a name typed in another case still finds
  // the file on a case-sensitive file system.
  if (index == 0) return AppLocations().contacts_file;
  return GroupFilePath(GroupList()[index]);
}

bool CreateGroup(const std::string& name) {
  if (ReportGroupNameProblem(name)) return false;
  // The file check also catches a group file that appeared in the folder after the list was
  // loaded.
  if (IsGroup(name) || FileExists(GroupFilePath(name))) {
    ReportError(kGroupExistsText);
    return false;
  }
  CreateDirectories(WithoutTrailingSlash(AppLocations().contacts_folder));
  if (!WriteFileAtomically(GroupFilePath(name), "")) {
    ReportError(ErrorWhile(LastSystemError(), "creating the contact group " + name));
    return false;
  }
  GroupList().push_back(name);
  if (ContactPaneView* pane = InstalledContactPane()) pane->AppendGroup(name);
  if (AddressBookWindowView* window = InstalledAddressBookWindow()) window->AddGroupNode(name);
  return true;
}

bool RenameGroup(int index, const std::string& new_name) {
  std::vector<std::string>& groups = GroupList();
  // GroupFilePath does not give the main group's file, so position 0 must not get past this point.
  if (index <= 0 || index >= static_cast<int>(groups.size())) return false;
  if (ReportGroupNameProblem(new_name)) return false;
  int existing = GroupIndex(new_name);
  std::string old_path = GroupFilePath(groups[index]);
  std::string new_path = GroupFilePath(new_name);
  // A file of the new name that is not this group's would be replaced by the
  // rename: refuse it as well (a change of case only is this group's own).
  bool only_case_changes = existing == index;
  // Renaming "friends" to "Friends" finds the group itself, so both checks are passed over; on a
  // file system that ignores case, FileExists would otherwise report the group's own file as a
  // clash.
  if ((existing >= 0 && !only_case_changes) || (!only_case_changes && FileExists(new_path))) {
    ReportError(kGroupExistsText);
    return false;
  }
  // A group whose file has gone is still renamed in the list.
  if (FileExists(old_path) && !RenamePath(old_path, new_path)) {
    ReportError(ErrorWhile(LastSystemError(), "renaming the contact group " + groups[index] + " to " + new_name));
    return false;
  }
  groups[index] = new_name;
  if (ContactPaneView* pane = InstalledContactPane()) pane->RenameGroupEntry(index, new_name);
  return true;
}

bool DeleteGroup(const std::string& name) {
  int index = GroupIndex(name);
  if (index <= 0) return false;
  std::string path = GroupFilePath(GroupList()[index]);
  if (FileExists(path) && !RemoveFile(path)) {
    ReportError(ErrorWhile(LastSystemError(), "deleting the contact group " + GroupList()[index]));
    return false;
  }
  // Later groups move down one place: with Contacts, A and B, deleting A makes B number 1, so
  // positions kept from before no longer hold. The pane is given the position the group had before
  // the removal.
  GroupList().erase(GroupList().begin() + index);
  if (ContactPaneView* pane = InstalledContactPane()) pane->RemoveGroupEntry(index);
  return true;
}

}  // namespace tw
