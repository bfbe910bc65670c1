// "&Add sender to address book" of the main window: the senders of the
// selected messages become contacts of the group the contact pane shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/tw3_message.h"

namespace tw {

struct SenderContact {
  std::string full_name;  // the display name, repaired; the address when none
  std::string address;
  bool operator==(const SenderContact&) const = default;
};

SenderContact SenderOfMessage(const cTW3Message& message);

// The "New contact" dialog: (group, address, full name) prefilled; true when
// a contact was added.
using NewContactDialog =
    std::function<bool(const std::string& group, const std::string& address, const std::string& full_name)>;

// One message: the dialog opens prefilled with its sender. Several: a contact
// is added for each sender without a window; a sender already in the group
// under that name with that address is left alone, and one whose name is
// taken by a different address is added as "name (2)" rather than clearing
// the existing contact. Returns the names added (for one message: the
// dialog's prefilled name when it added one).
std::vector<std::string> AddSenderToAddressBook(const std::vector<cTW3Message>& messages, const std::string& group,
                                                const NewContactDialog& new_contact_dialog);

}  // namespace tw
