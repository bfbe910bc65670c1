// How the contact operations reach the windows that show contacts: the main
// window's contact pane and the one address book window. Each window
// implements its interface and installs itself while it exists (nullptr when
// it goes); core code calls only these, never a window. With nothing
// installed (the command-line tool, most tests) the operations just work on
// the files. User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace tw {

// One row of the address book window's contact list.
struct ContactRow {
  std::string name;
  std::string email;
  std::string home_page;
  bool operator==(const ContactRow&) const = default;
};

// The main window's contact pane: a group box and a list of full names.
class ContactPaneView {
 public:
  virtual ~ContactPaneView() = default;
  // The group box's text: the group whose contacts are listed.
  virtual std::string ShownGroup() const = 0;
  // Fills the group box at start-up and selects `selected` (a group of the
  // list). The pane is filled afterwards by ShowContactNames.
  virtual void ShowGroupList(const std::vector<std::string>& groups, const std::string& selected) = 0;
  virtual void AppendGroup(const std::string& name) = 0;
  // Replaces the entry; when it was selected it stays selected, so the box
  // shows the new name.
  virtual void RenameGroupEntry(int index, const std::string& new_name) = 0;
  // Removes the entry; when it was selected, the entry now at that position
  // (if any) becomes selected, without refilling the list.
  virtual void RemoveGroupEntry(int index) = 0;
  // Empties the list, shows `names` in this order and focuses the first.
  virtual void ShowContactNames(const std::vector<std::string>& names) = 0;
  // Appends one name (AddContact on the shown group).
  virtual void AppendContactName(const std::string& name) = 0;
};

// The address book window, while it is open.
class AddressBookWindowView {
 public:
  virtual ~AddressBookWindowView() = default;
  // The group selected in its tree.
  virtual std::string ShownGroup() const = 0;
  // Refills the contact list from the group's file (ContactRows).
  virtual void ReloadContacts(const std::string& group) = 0;
  // Adds a row and keeps the list sorted; the only row is selected and its
  // details shown.
  virtual void AddContactRow(const ContactRow& row) = 0;
  // Appends a group node (an ordinary group's icon).
  virtual void AddGroupNode(const std::string& name) = 0;
};

void SetContactPaneView(ContactPaneView* pane);
ContactPaneView* InstalledContactPane();
void SetAddressBookWindowView(AddressBookWindowView* window);
AddressBookWindowView* InstalledAddressBookWindow();

// Whether the installed pane / window shows `group` (case ignored); false
// when none is installed.
bool ContactPaneShows(const std::string& group);
bool AddressBookWindowShows(const std::string& group);

// After a contact of `group` was renamed, deleted or edited: the pane is
// refilled (FillContactPane) when it shows that group; the window reloads
// its list when it shows that group. The window calls the first after its own
// changes, the pane the second after its own.
void RefreshContactPaneIfShowing(const std::string& group);
void ReloadAddressBookIfShowing(const std::string& group);

}  // namespace tw
