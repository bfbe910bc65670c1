// Writing to contacts and visiting their home pages: the "Send Mail",
// "Send mail to group" and "Visit Home Page" commands of the contact pane,
// the address book window and the "Contact properties" dialog.
#pragma once

#include <string>
#include <vector>

namespace tw {

// A new message to the contact: To is `address` when not empty, else her
// "email"; account and signature from her "UseAccount" and "UseSignature"
// (empty passes empty, and composition chooses as for any new message).
bool SendMailToContact(const std::string& full_name, const std::string& group, const std::string& address = "");

// The To of a message to several selected contacts: their "email" values in
// the order given, joined with "," (an empty one leaves an empty place).
std::string ContactsRecipients(const std::vector<std::string>& full_names, const std::string& group);
// One name: SendMailToContact; several: a new message to ContactsRecipients.
bool SendMailToContacts(const std::vector<std::string>& full_names, const std::string& group);

// The To of a message to the whole group: every contact's "email" in file
// order joined with "," (no blanks; an empty address leaves two commas).
std::string GroupRecipients(const std::string& group);
bool SendMailToGroup(const std::string& group);

// What visiting a home page would do: the link to open (a link without a
// scheme gets "http://"), or the text that refuses it.
struct HomePageVisit {
  std::string link;
  std::string refusal;
};
HomePageVisit PlanHomePageVisit(const std::string& full_name, const std::string& home_page);

// Opens the contact's "HomePage" with the desktop's browser (http and https
// links only; anything else is refused with a report, as a contact file may
// come from elsewhere). Without one, reports "The contact <name> doesn't have
// a defined home page.". False when nothing was opened.
bool VisitHomePage(const std::string& full_name, const std::string& group);
// The same check for a link typed in "Contact properties" (not saved).
bool OpenHomePageLink(const std::string& full_name, const std::string& link);

}  // namespace tw
