/*
 * Reads and changes the contacts of a group, given the group's name. Each operation first asks
 * ContactFileOfGroup for the path; an empty one ends it quietly, with nothing read or written.
 * Operations that store a name check it before touching the file, and failed writes are reported
 * here, so callers need only the result. AddContact is the one change that also updates the open
 * views; after saving, renaming or deleting, the caller has to see to them.
 */
#include "addressbook/contact_store.h"

#include <algorithm>

#include "addressbook/contact_groups.h"
#include "addressbook/contact_names.h"
#include "app/error_report.h"
#include "platform/file_system.h"

namespace tw {
namespace {

bool ReportNameProblem(const std::string& name) {
  std::string problem = ContactNameProblem(name);
  if (problem.empty()) return false;
  ReportError(problem);
  return true;
}

void ReportWriteFailure(const std::string& activity) { ReportError(ErrorWhile(LastSystemError(), activity)); }

}  // namespace

// The names come in file order, unlike those of ContactRows and ContactPaneNames, which are
// sorted.
std::vector<std::string> ContactNames(const std::string& group) {
  std::string path = ContactFileOfGroup(group);
  if (path.empty()) return {};
  return IniFile(path).ReadSections();
}

std::vector<ContactRow> ContactRows(const std::string& group) {
  std::string path = ContactFileOfGroup(group);
  if (path.empty()) return {};
  std::vector<ContactRow> rows;
  for (const IniSectionValues& section : IniFile(path).ReadAllSections())
    rows.push_back({section.name, section.Value("Email", ""), section.Value("HomePage", "")});
  // Names that differ only in case compare as equal, and the stable sort keeps those in file
  // order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ContactRow& a, const ContactRow& b) { return ContactNameLess(a.name, b.name); });
  return rows;
}

cContact ReadGroupContact(const std::string& full_name, const std::string& group, bool brief) {
  cContact contact;
  std::string path = ContactFileOfGroup(group);
  if (path.empty()) {
    contact.FullName = full_name;
    return contact;
  }
  ReadContact(IniFile(path), full_name, brief, contact);
  return contact;
}

// All 24 keys are written, so a contact that was read with `brief` set would lose the fields it
// did not load. The section is chosen by FullName: saving under a changed name leaves the old
// section in place, so RenameContact has to come first.
bool SaveGroupContact(const cContact& contact, const std::string& group) {
  std::string path = ContactFileOfGroup(group);
  if (path.empty()) return false;
  if (ReportNameProblem(contact.FullName)) return false;
  IniFile file(path);
  if (!WriteContact(file, contact)) {
    ReportWriteFailure("saving the contact " + contact.FullName);
    return false;
  }
  return true;
}

// The name should be free in the group, as the write replaces all 24 values of a section that
// already bears it, with defaults for everything but the address.
bool AddContact(const std::string& full_name, const std::string& address, const std::string& group) {
  std::string path = ContactFileOfGroup(group);
  if (path.empty()) return false;
  if (ReportNameProblem(full_name)) return false;
  cContact contact;
  contact.FullName = full_name;
  contact.Email = address;
  IniFile file(path);
  if (!WriteContact(file, contact)) {
    ReportWriteFailure("adding the contact " + full_name);
    return false;
  }
  // The views are told only after the file holds the contact. The pointers are used unchecked,
  // relying on the two "Shows" tests being true only when a view is installed.
  if (ContactPaneShows(group)) InstalledContactPane()->AppendContactName(full_name);
  if (AddressBookWindowShows(group)) InstalledAddressBookWindow()->AddContactRow({full_name, address, ""});
  return true;
}

bool RenameContact(const std::string& old_name, const std::string& new_name, const std::string& group) {
  std::string path = ContactFileOfGroup(group);
  if (path.empty()) return false;
  if (ReportNameProblem(new_name)) return false;
  std::vector<std::string> sections = IniFile(path).ReadSections();
  // The inner lambda keeps a reference to the name, so it must be given strings that outlive the
  // search, as the two parameters do; a temporary would dangle.
  auto same_name = [](const std::string& name) {
    return [&name](const std::string& section) { return IniFile::NamesEqual(section, name); };
  };
  auto old_section = std::find_if(sections.begin(), sections.end(), same_name(old_name));
  if (old_section == sections.end()) return false;
  // Two sections of one name would read as one contact: the other's keys
  // would be lost behind the first.
  if (!IniFile::NamesEqual(old_name, new_name) &&
      std::any_of(sections.begin(), sections.end(), same_name(new_name))) {
    ReportError("A contact named " + new_name + " already exists in this group.");
    return false;
  }
  // The section is passed in the file's own spelling. A section not found here returns false
  // without a report, like the failed search above; only a failed write leaves the switch and is
  // reported.
  switch (IniFile(path).RenameSection(*old_section, new_name)) {
    case IniFile::RenameOutcome::kRenamed: return true;
    case IniFile::RenameOutcome::kNoSuchSection: return false;
    case IniFile::RenameOutcome::kWriteFailed: break;
  }
  ReportWriteFailure("renaming the contact " + old_name);
  return false;
}

bool DeleteContact(const std::string& full_name, const std::string& group) {
  std::string path = ContactFileOfGroup(group);
  if (path.empty()) return false;
  IniFile file(path);
  // A contact that is already absent counts as deleted, and the file is not written.
  if (!file.SectionExists(full_name)) return true;
  if (!file.EraseSection(full_name)) {
    ReportWriteFailure("deleting the contact " + full_name);
    return false;
  }
  return true;
}

std::vector<std::string> ContactPaneNames(const std::string& group) {
  std::string path = ContactFileOfGroup(group);
  if (path.empty()) return {};
  std::vector<std::string> names;
  for (const IniSectionValues& section : IniFile(path).ReadAllSections()) {
    int shown = 1;
    // Only a value that parses as zero hides the contact: a missing key, "yes" or "5" all show it.
    if (!ParseDecimalInteger(section.Value("ShowOnContactPane", "1"), shown)) shown = 1;
    if (shown != 0) names.push_back(section.name);
  }
  std::stable_sort(names.begin(), names.end(), ContactNameLess);
  return names;
}

void FillContactPane(const std::string& group) {
  // Without an installed pane the group's file is not read at all.
  if (ContactPaneView* pane = InstalledContactPane()) pane->ShowContactNames(ContactPaneNames(group));
}

}  // namespace tw
