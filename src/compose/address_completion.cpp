/*
 * Gathers contact addresses from the address book files and completes the last address of a field
 * from them. AddressListLoader stamps the files, then reads them on its own thread and publishes
 * the result, which List hands out once Ready is true. CompleteAddress needs only a finished list
 * and touches no file or thread.
 */
#include "compose/address_completion.h"

#include "addressbook/contact_groups.h"
#include "app/locations.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

// The bare address comes before the named form, so a fragment can match by address or by name.
void AddAddress(CompletionList& list, const std::string& name, const std::string& address) {
  if (address.empty()) return;
  list.push_back(address);
  list.push_back(name + " <" + address + ">");
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Which files, and how far each had been written: a change to any of them,
// or another set of files, gives another stamp. Taken before reading, so a
// change made while the list is read makes the list outdated, never missed.
std::string FilesStamp(const std::vector<std::string>& files) {
  std::string stamp;
  for (const std::string& file : files)
    stamp += file + '\n' + std::to_string(FileSize(file)) + ' ' + std::to_string(FileModificationTime(file)) + '\n';
  return stamp;
}

}  // namespace

CompletionList BuildCompletionList(const std::vector<std::string>& contact_files) {
  CompletionList list;
  for (const std::string& file : contact_files) {
    for (const IniSectionValues& contact : IniFile(file).ReadAllSections()) {
      AddAddress(list, contact.name, contact.Value("Email", ""));
      AddAddress(list, contact.name, contact.Value("SecondaryEmail", ""));
    }
  }
  return list;
}

std::vector<std::string> AddressBookFiles() {
  std::vector<std::string> files;
  for (const std::string& group : ContactGroups())
    if (std::string file = ContactFileOfGroup(group); !file.empty()) files.push_back(file);
  // Before the groups are loaded the main address book is still there.
  if (files.empty()) files.push_back(AppLocations().contacts_file);
  return files;
}

// The thread starts in the initialiser list, so the members it writes must be constructed by then.
// That holds because thread_ is declared last; keep it there.
AddressListLoader::AddressListLoader(std::vector<std::string> contact_files)
    : files_stamp_(FilesStamp(contact_files)),
      thread_([this, files = std::move(contact_files)] {
        list_ = std::make_shared<const CompletionList>(BuildCompletionList(files));
        // The release store pairs with the acquire load in Ready: whoever sees true also sees
        // list_ complete.
        ready_.store(true, std::memory_order_release);
      }) {}

AddressListLoader::~AddressListLoader() { Wait(); }

bool AddressListLoader::Outdated() const { return FilesStamp(AddressBookFiles()) != files_stamp_; }

void AddressListLoader::Wait() {
  // Joining twice would throw, so the test lets the destructor call this after an earlier Wait.
  if (thread_.joinable()) thread_.join();
}

std::shared_ptr<const CompletionList> AddressListLoader::List() const { return Ready() ? list_ : nullptr; }

std::optional<Completion> CompleteAddress(const std::string& field_text, const CompletionList& list) {
  // For "a, Bo" and the entry "Bobby", head is "a," and the fragment "bo". The result is "a,Bobby"
  // with the selection at 4, 3 characters long.
  size_t comma = field_text.rfind(',');
  std::string head = comma == std::string::npos ? "" : field_text.substr(0, comma + 1);
  while (!head.empty() && IsBlank(head.back())) head.pop_back();
  size_t start = comma == std::string::npos ? 0 : comma + 1;
  while (start < field_text.size() && IsBlank(field_text[start])) ++start;
  std::string fragment = LowerCase(field_text.substr(start));
  if (fragment.empty()) return std::nullopt;
  for (const std::string& entry : list) {
    if (!LowerCase(entry).starts_with(fragment)) continue;
    return Completion{head + entry, head.size() + fragment.size(), entry.size() - fragment.size()};
  }
  return std::nullopt;
}

}  // namespace tw
