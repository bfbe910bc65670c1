#include "addressbook/vcard_transfer.h"

#include "addressbook/contact_groups.h"
#include "addressbook/contact.h"
#include "addressbook/contact_names.h"
#include "addressbook/contact_store.h"
#include "addressbook/vcard_reader.h"
#include "addressbook/vcard_writer.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace tw {

VCardImportResult ImportVCardFile(const std::string& path, const std::string& group) {
  VCardImportResult result;
  std::string group_file = ContactFileOfGroup(group);
  if (group_file.empty()) {
    result.error = "no contact group named " + group;
    return result;
  }
  std::string text;
  if (!ReadWholeFile(path, text)) {
    result.error = "cannot read " + path + ": " + LastSystemError();
    return result;
  }
  VCardReadResult cards = ReadVCards(text);
  // A large address book is held three times over on its way to the file
  // (text, records, values): each form goes as soon as the next is made.
  std::string().swap(text);
  result.skipped_cards = cards.skipped_cards;
  if (cards.contacts.empty()) {
    result.error = path + " holds no vCard with a name or an address";
    return result;
  }
  TakenContactNames taken(ContactNames(group));
  std::vector<IniValue> values;
  values.reserve(cards.contacts.size() * ContactKeys().size());
  for (cContact& contact : cards.contacts) {
    std::string stored_as = taken.TakeUnique(contact.FullName);
    result.contacts.push_back({contact.FullName, stored_as});
    contact.FullName = stored_as;
    for (IniValue& value : ContactValues(contact)) values.push_back(std::move(value));
    contact = cContact{};
  }
  std::vector<cContact>().swap(cards.contacts);
  // One replacement of the group file for the whole import.
  if (!IniFile(group_file).WriteValues(values)) {
    result.error = "cannot write " + group_file + ": " + LastSystemError();
    result.contacts.clear();
    return result;
  }
  result.ok = true;
  return result;
}

VCardExportResult ExportVCardFile(const std::string& group, const std::string& path) {
  VCardExportResult result;
  if (ContactFileOfGroup(group).empty()) {
    result.error = "no contact group named " + group;
    return result;
  }
  std::vector<cContact> contacts;
  // One read of the group file, however many contacts it holds.
  for (const IniSectionValues& section : IniFile(ContactFileOfGroup(group)).ReadAllSections()) {
    contacts.emplace_back();
    ContactFromSection(section, false, contacts.back());
  }
  if (!WriteFileAtomically(path, WriteVCards(contacts))) {
    result.error = "cannot write " + path + ": " + LastSystemError();
    return result;
  }
  result.ok = true;
  result.count = static_cast<int>(contacts.size());
  return result;
}

}  // namespace tw
