/*
 * Turns the senders of messages into contacts of a group. A single message goes through the
 * supplied dialog, while several are written straight to the group's file. The second path keeps a
 * running list of taken names, read once at the start, and checks each sender against it.
 */
#include "addressbook/sender_contacts.h"

#include "addressbook/contact_names.h"
#include "addressbook/contact_store.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

// A display name as headers give it may still carry its quotes.
std::string WithoutQuotes(const std::string& name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return name.substr(1, name.size() - 2);
  return name;
}

}  // namespace

SenderContact SenderOfMessage(const cTW3Message& message) {
  SenderContact sender;
  sender.address = message.FromAddress;
  sender.full_name = RepairedContactName(WithoutQuotes(message.FromName));
  // RepairedContactName can leave nothing of a display name; the address then serves as the name.
  if (sender.full_name.empty()) sender.full_name = RepairedContactName(message.FromAddress);
  return sender;
}

std::vector<std::string> AddSenderToAddressBook(const std::vector<cTW3Message>& messages, const std::string& group,
                                                const NewContactDialog& new_contact_dialog) {
  std::vector<std::string> added;
  if (messages.empty()) return added;
  if (messages.size() == 1) {
    SenderContact sender = SenderOfMessage(messages.front());
    if (new_contact_dialog && new_contact_dialog(group, sender.address, sender.full_name))
      added.push_back(sender.full_name);
    return added;
  }
  std::vector<std::string> taken = ContactNames(group);
  for (const cTW3Message& message : messages) {
    SenderContact sender = SenderOfMessage(message);
    if (sender.full_name.empty()) continue;
    std::string existing_address;
    bool name_taken = false;
    for (const std::string& name : taken) {
      if (!IniFile::NamesEqual(name, sender.full_name)) continue;
      name_taken = true;
      existing_address = ReadGroupContact(name, group, true).Email;
    }
    // The same sender twice (or already a contact) is added once; another
    // address under a known name must not clear that contact's fields.
    if (name_taken && IniFile::NamesEqual(existing_address, sender.address)) continue;
    std::string name = UniqueContactName(sender.full_name, taken);
    // The first failed write ends the run; names added before it are still returned.
    if (!AddContact(name, sender.address, group)) break;
    // Without this, a later message with the same sender would not see the contact just added,
    // since the file's names are not listed again.
    taken.push_back(name);
    added.push_back(name);
  }
  return added;
}

}  // namespace tw
