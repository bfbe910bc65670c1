/*
 * Converts between the text of popUIDL.dat and UidlFileContents. Loading walks the text line by
 * line, adding identifiers to the list `current` points at, which each section line redirects.
 * Saving writes the unowned identifiers first, because loading takes only lines ahead of any
 * section as unowned.
 */
#include "tasks/popuidl_file.h"

#include <string_view>

#include "mime/text_helpers.h"
#include "platform/file_system.h"

namespace tw {
namespace {

constexpr std::string_view kFetchedSection = "# account ";
constexpr std::string_view kLeftOnServerSection = "# left on server by ";

// Sections whose names differ only in case share one entry, which keeps the first spelling.
AccountUidls& AccountNamed(UidlFileContents& contents, const std::string& name) {
  for (AccountUidls& account : contents.accounts)
    if (LowerCase(account.account) == LowerCase(name)) return account;
  contents.accounts.push_back({name, {}, {}});
  return contents.accounts.back();
}

void AppendList(std::string& text, std::string_view section, const std::string& account, const UidlList& list) {
  // No section line is written for an empty list, so an account with two empty lists is absent
  // after the next load.
  if (list.Size() == 0) return;
  text.append(section).append(account).append("\r\n");
  for (const std::string& uidl : list.Items()) text.append(uidl).append("\r\n");
}

}  // namespace

bool LoadUidlFile(const std::string& path, UidlFileContents& contents) {
  contents = UidlFileContents{};
  if (!FileExists(path)) return true;
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  UidlList* current = &contents.unowned;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // Steps over one line-end character: for "abc\r\n", end is 3 and start becomes 4, where the LF
    // yields an empty line that is skipped.
    start = end + 1;
    if (line.empty()) continue;
    if (line.starts_with(kFetchedSection)) {
      // AccountNamed may grow the vector and move its lists, so `current` is taken afresh from the
      // returned entry.
      current = &AccountNamed(contents, std::string(line.substr(kFetchedSection.size()))).fetched;
    } else if (line.starts_with(kLeftOnServerSection)) {
      current = &AccountNamed(contents, std::string(line.substr(kLeftOnServerSection.size()))).left_on_server;
    } else if (line.starts_with("# ")) {
      current = nullptr;  // a section of a later version: not ours to read
    } else if (current) {
      current->Add(std::string(line));
    }
  }
  return true;
}

bool SaveUidlFile(const std::string& path, const UidlFileContents& contents, std::string& error) {
  std::string text;
  for (const std::string& uidl : contents.unowned.Items()) text.append(uidl).append("\r\n");
  for (const AccountUidls& account : contents.accounts) {
    AppendList(text, kFetchedSection, account.account, account.fetched);
    AppendList(text, kLeftOnServerSection, account.account, account.left_on_server);
  }
  if (WriteFileAtomically(path, text)) return true;
  error = "Cannot write the file: " + LastSystemError();
  return false;
}

}  // namespace tw
