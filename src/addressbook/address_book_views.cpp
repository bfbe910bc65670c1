/*
 * Keeps one pointer to the contact pane and one to the address book window, and asks a view which
 * group it shows before refreshing it. The pointers are borrowed and not deleted here, so a view
 * must be uninstalled before it is destroyed.
 */
#include "addressbook/address_book_views.h"

#include "addressbook/contact_store.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

ContactPaneView* g_contact_pane = nullptr;
AddressBookWindowView* g_address_book_window = nullptr;

}  // namespace

void SetContactPaneView(ContactPaneView* pane) { g_contact_pane = pane; }
ContactPaneView* InstalledContactPane() { return g_contact_pane; }
void SetAddressBookWindowView(AddressBookWindowView* window) { g_address_book_window = window; }
AddressBookWindowView* InstalledAddressBookWindow() { return g_address_book_window; }

bool ContactPaneShows(const std::string& group) {
  return g_contact_pane && IniFile::NamesEqual(g_contact_pane->ShownGroup(), group);
}

bool AddressBookWindowShows(const std::string& group) {
  return g_address_book_window && IniFile::NamesEqual(g_address_book_window->ShownGroup(), group);
}

void RefreshContactPaneIfShowing(const std::string& group) {
  if (ContactPaneShows(group)) FillContactPane(group);
}

void ReloadAddressBookIfShowing(const std::string& group) {
  // ReloadContacts needs no null check of its own, since AddressBookWindowShows is false when no
  // window is installed.
  if (AddressBookWindowShows(group)) g_address_book_window->ReloadContacts(group);
}

}  // namespace tw
