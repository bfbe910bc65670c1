// The operations on the contacts of a group that the contact pane, the
// address book windows and the groups use. Every call reads or writes the
// group's file (ContactFileOfGroup) through the INI service; nothing is
// cached. A name that is not a group has no file: it lists no contacts and
// writes nothing. Writing failures are reported through ReportError and
// give false. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "addressbook/address_book_views.h"
#include "addressbook/contact.h"

namespace tw {

// The full names (section names) of the group's file, in file order.
std::vector<std::string> ContactNames(const std::string& group);
// One row per contact (name, "Email", "HomePage"), sorted by name without
// regard to case: what the address book window lists.
std::vector<ContactRow> ContactRows(const std::string& group);

// Reads one contact of the group (see ReadContact).
cContact ReadGroupContact(const std::string& full_name, const std::string& group, bool brief = false);
// Writes the whole record into the group's file ("Contact properties", OK).
bool SaveGroupContact(const cContact& contact, const std::string& group);

// A fresh record with `full_name` and `address` replaces any contact of that
// name in the group (her other fields are cleared). Then a pane showing the
// group gets the name appended and an address book window showing it gets
// the row. Refuses a name ContactNameProblem refuses.
bool AddContact(const std::string& full_name, const std::string& address, const std::string& group);

// Changes only the line "[old name]" of the group's file to "[new name]"
// (keys and their order untouched), written atomically. Refuses a bad new
// name and the name of another contact of the group; false without change
// when the old contact is not there. Windows are not told (see
// address_book_views.h).
bool RenameContact(const std::string& old_name, const std::string& new_name, const std::string& group);

// Erases the contact's section. Windows are not told.
bool DeleteContact(const std::string& full_name, const std::string& group);

// The names the contact pane lists for the group: those whose
// "ShowOnContactPane" is true (missing counts as true), sorted without
// regard to case.
std::vector<std::string> ContactPaneNames(const std::string& group);
// Hands ContactPaneNames(group) to the installed pane (nothing without one).
void FillContactPane(const std::string& group);

}  // namespace tw
