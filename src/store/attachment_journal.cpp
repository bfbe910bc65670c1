#include "store/attachment_journal.h"

#include <map>
#include <optional>
#include <set>

#include "platform/file_system.h"
#include "qdb/qdb.h"
#include "store/readable_messages.h"

namespace tw {
namespace {

using NotedFiles = std::map<std::string, std::set<std::string>>;  // mailbox path -> file names

// Records are "mailbox path NUL file name NUL": no path can hold a NUL, so
// nothing needs quoting. A record cut short by a kill is left out: its file
// had not been made yet.
NotedFiles ReadNotes(const std::string& journal) {
  NotedFiles noted;
  size_t start = 0;
  while (true) {
    size_t mailbox_end = journal.find('\0', start);
    if (mailbox_end == std::string::npos) break;
    size_t name_end = journal.find('\0', mailbox_end + 1);
    if (name_end == std::string::npos) break;
    std::string name = journal.substr(mailbox_end + 1, name_end - mailbox_end - 1);
    // Only a plain name of this folder can have been noted.
    if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos)
      noted[journal.substr(start, mailbox_end - start)].insert(name);
    start = name_end + 1;
  }
  return noted;
}

// The file names of the attachments that the mailbox on disk names; none
// when it does not exist, nothing when it cannot be read whole (so that no
// file of it is taken for an orphan). Names are compared without folders: a
// mailbox naming the same name elsewhere keeps the file, which errs on the
// side of keeping.
std::optional<std::set<std::string>> NamesStoredIn(const std::string& mailbox_path) {
  std::set<std::string> names;
  if (!FileExists(mailbox_path)) return names;
  try {
    TQDB mailbox;
    mailbox.SetReadOnly(true);
    mailbox.SetFileName(mailbox_path);
    UnreadableMessages unreadable = ReadEveryMessage(mailbox, true, [&](const std::string&, const cTW3Message& m) {
      for (const std::string& path : m.Attachments) names.insert(FileNameOf(path));
    });
    if (!unreadable.keys.empty()) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return names;
}

}  // namespace

AttachmentJournal::AttachmentJournal(std::string folder) : folder_(std::move(folder)) {
  SettleAttachmentJournal(folder_);
}

AttachmentJournal::~AttachmentJournal() { Clear(); }

bool AttachmentJournal::Note(const std::string& mailbox_path, const std::vector<std::string>& file_names) {
  if (!file_.IsOpen() && !file_.Open(folder_ + kAttachmentJournalName, FileHandle::Mode::kCreate)) return false;
  std::string records;
  for (const std::string& name : file_names) records += mailbox_path + '\0' + name + '\0';
  return file_.Write(records.data(), records.size());
}

void AttachmentJournal::Clear() {
  if (!file_.IsOpen()) return;
  file_.Close();
  RemoveFile(folder_ + kAttachmentJournalName);
}

int SettleAttachmentJournal(const std::string& folder) {
  const std::string journal_path = WithTrailingSlash(folder) + kAttachmentJournalName;
  std::string journal;
  if (!ReadWholeFile(journal_path, journal)) return 0;
  int removed = 0;
  for (const auto& [mailbox_path, names] : ReadNotes(journal)) {
    std::optional<std::set<std::string>> stored = NamesStoredIn(mailbox_path);
    if (!stored) continue;
    for (const std::string& name : names)
      if (!stored->count(name) && RemoveFile(WithTrailingSlash(folder) + name)) ++removed;
  }
  RemoveFile(journal_path);
  return removed;
}

}  // namespace tw
