/*
 * Turns contacts into message requests and home pages into links to open. The mail functions read
 * the group's file directly, build the recipients and hand a request to ComposeNewMessage, whose
 * result they return. Home pages go through PlanHomePageVisit, which decides without opening or
 * reporting anything; OpenHomePageLink then acts on that decision for both saved and typed links.
 */
#include "addressbook/contact_mail.h"

#include "addressbook/contact_groups.h"
#include "addressbook/contact_store.h"
#include "addressbook/mail_composer.h"
#include "app/error_report.h"
#include "app/link_opening.h"
#include "app/options.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

std::string JoinWithCommas(const std::vector<std::string>& values) {
  std::string text;
  // The comma depends on the position, not on the text so far, so an empty first value followed by
  // "b" gives ",b".
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ",";
    text += values[i];
  }
  return text;
}

std::string EmailOf(const IniFile& file, const std::string& full_name) {
  return file.ReadString(full_name, "email", "");
}

}  // namespace

bool SendMailToContact(const std::string& full_name, const std::string& group, const std::string& address) {
  IniFile file(ContactFileOfGroup(group));
  ComposeRequest request;
  // A given address replaces only the recipient; the account and signature still come from the
  // contact's section.
  request.to = address.empty() ? EmailOf(file, full_name) : address;
  request.account = file.ReadString(full_name, "UseAccount", "");
  request.signature = file.ReadString(full_name, "UseSignature", "");
  return ComposeNewMessage(request);
}

std::string ContactsRecipients(const std::vector<std::string>& full_names, const std::string& group) {
  IniFile file(ContactFileOfGroup(group));
  std::vector<std::string> addresses;
  for (const std::string& name : full_names) addresses.push_back(EmailOf(file, name));
  return JoinWithCommas(addresses);
}

bool SendMailToContacts(const std::vector<std::string>& full_names, const std::string& group) {
  if (full_names.empty()) return false;
  // A single contact takes this path so that its own account and signature are used; with several,
  // both are left empty.
  if (full_names.size() == 1) return SendMailToContact(full_names.front(), group);
  return ComposeNewMessage({ContactsRecipients(full_names, group), "", ""});
}

std::string GroupRecipients(const std::string& group) {
  std::vector<std::string> addresses;
  std::string path = ContactFileOfGroup(group);
  if (path.empty()) return "";
  for (const IniSectionValues& section : IniFile(path).ReadAllSections())
    addresses.push_back(section.Value("email", ""));
  return JoinWithCommas(addresses);
}

bool SendMailToGroup(const std::string& group) { return ComposeNewMessage({GroupRecipients(group), "", ""}); }

HomePageVisit PlanHomePageVisit(const std::string& full_name, const std::string& home_page) {
  if (home_page.empty()) return {"", "The contact " + full_name + " doesn't have a defined home page."};
  std::string scheme = LinkScheme(home_page);
  // Address books hold "www.example.org" as often as a full link.
  std::string link = scheme.empty() ? "http://" + home_page : home_page;
  // The scheme is taken again from the completed link, so one check covers both cases: a bare host
  // name now counts as http and passes, while an ftp link keeps its scheme and is refused.
  scheme = LinkScheme(link);
  if (scheme != "http" && scheme != "https")
    return {"", "The home page " + home_page + " is not a web link (http or https) and was not opened."};
  return {link, ""};
}

bool VisitHomePage(const std::string& full_name, const std::string& group) {
  // A brief read is enough, since it includes HomePage. An unknown group gives an empty home page
  // and so ends in the same refusal as a contact without one.
  return OpenHomePageLink(full_name, ReadGroupContact(full_name, group, true).HomePage);
}

bool OpenHomePageLink(const std::string& full_name, const std::string& link) {
  HomePageVisit visit = PlanHomePageVisit(full_name, link);
  // A plan has either a link or a refusal, so an empty link means there is a refusal to report.
  if (visit.link.empty()) {
    ReportError(visit.refusal);
    return false;
  }
  OpenLink(visit.link);
  return true;
}

}  // namespace tw
