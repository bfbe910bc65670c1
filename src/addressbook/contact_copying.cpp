/*
 * Copies contact sections from one group file to another, key by key and without interpreting
 * them, so keys outside the contact record travel too. The source is read once into a list of
 * sections; each requested name is looked up there, written to the target and, for a move, erased
 * from the source file. The first failure ends the loop, but the pane is still refreshed, so it
 * shows what was done before the failure.
 */
#include "addressbook/contact_copying.h"

#include "addressbook/address_book_views.h"
#include "addressbook/contact_groups.h"
#include "app/error_report.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

// The result points into `sections`, so that vector must stay unchanged while the pointer is in
// use.
const IniSectionValues* FindSection(const std::vector<IniSectionValues>& sections, const std::string& name) {
  for (const IniSectionValues& section : sections)
    if (IniFile::NamesEqual(section.name, name)) return &section;
  return nullptr;
}

bool CopyOneContact(const IniSectionValues& section, IniFile& target) {
  std::vector<IniValue> values;
  for (const IniValue& value : section.values) values.push_back({section.name, value.key, value.value});
  // A section without keys still names a contact.
  if (values.empty()) values.push_back({section.name, "Email", ""});
  return target.WriteValues(values);
}

}  // namespace

bool CopyContactsToGroup(const std::vector<std::string>& full_names, const std::string& source_group,
                         const std::string& target_group, bool move) {
  std::string source_path = ContactFileOfGroup(source_group);
  std::string target_path = ContactFileOfGroup(target_group);
  // Equal paths must be refused: a move within one file would write the section and then erase it.
  if (source_path.empty() || target_path.empty() || source_path == target_path) return false;
  IniFile source(source_path);
  IniFile target(target_path);
  std::vector<IniSectionValues> sections = source.ReadAllSections();
  bool ok = true;
  for (const std::string& name : full_names) {
    const IniSectionValues* section = FindSection(sections, name);
    if (!section) continue;
    // The source loses the contact only once the target holds it.
    if (!CopyOneContact(*section, target)) {
      ReportError(ErrorWhile(LastSystemError(), "copying the contact " + name + " to the group " + target_group));
      ok = false;
      break;
    }
    // If only the erase fails, the contact is left in both groups and the remaining names are not
    // tried.
    if (move && !source.EraseSection(name)) {
      ReportError(ErrorWhile(LastSystemError(), "removing the contact " + name + " from the group " + source_group));
      ok = false;
      break;
    }
  }
  RefreshContactPaneIfShowing(source_group);
  if (!IniFile::NamesEqual(source_group, target_group)) RefreshContactPaneIfShowing(target_group);
  return ok;
}

}  // namespace tw
