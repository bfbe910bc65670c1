/*
 * Writes, reads back and settles the journal of stored messages. FetchJournal appends one line per
 * message, and its Sync and Remove do nothing until an Add has opened the file.
 * SettleInterruptedFetches parses the lines again, looks for each message in its mailbox, and
 * saves the identifiers before it deletes the journal.
 */
#include "tasks/fetch_journal.h"

#include <exception>
#include <string_view>

#include "platform/percent_encoding.h"
#include "platform/file_system.h"
#include "store/message_stored_form.h"

namespace tw {
namespace {

constexpr const char* kOwnerTag = "InterruptedFetches";
constexpr size_t kFixedFields = 6;

// Splits at the tabs first and decodes each piece afterwards, so a tab that decoding brings back
// stays inside its field. Empty fields are kept: "F", tab, tab gives three.
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
    fields.push_back(PercentDecoded(std::string(line.substr(start, tab - start))));
    start = tab + 1;
  }
  fields.push_back(PercentDecoded(std::string(line.substr(start))));
  return fields;
}

std::string LineOf(const FetchJournalEntry& entry) {
  std::string line = entry.left_on_server ? "L" : "F";
  for (const std::string* field : {&entry.account, &entry.uidl, &entry.mailbox_path, &entry.key, &entry.fingerprint})
    line += "\t" + PercentEncodedForIni(*field);
  for (const std::string& attachment : entry.attachments) line += "\t" + PercentEncodedForIni(attachment);
  return line + "\n";
}

// True when the journalled message is in its mailbox file as it was stored;
// false when it is not; throws when the mailbox cannot be read now.
bool ReachedItsMailbox(TDataMain& data, const FetchJournalEntry& entry) {
  if (!FileExists(entry.mailbox_path)) return false;
  TQDB* mailbox = nullptr;
  // Thrown, not returned as false: on false the caller deletes the attachment files, and the
  // message they belong to may well be stored.
  if (!data.OpenMailbox(entry.mailbox_path, kOwnerTag, mailbox) || !mailbox)
    throw std::runtime_error("The mailbox " + entry.mailbox_path + " could not be opened.");
  std::string stored;
  bool found = data.ReadStoredMessage(*mailbox, entry.key, stored);
  data.ReleaseMailbox(mailbox);
  // The key alone is not enough, since the record under it may differ from the one journalled.
  return found && StoredMessageFingerprint(stored) == entry.fingerprint;
}

}  // namespace

std::string FetchJournalPath(const std::string& uidl_file) {
  std::string path = uidl_file;
  size_t dot = path.rfind('.');
  // Only a dot in the last part of the path starts an extension: "/a/x.dat" gives "/a/x.journal",
  // while "/a.b/x" keeps its folder and gives "/a.b/x.journal".
  if (dot != std::string::npos && path.find('/', dot) == std::string::npos) path.erase(dot);
  return path + ".journal";
}

bool ReadFetchJournal(const std::string& path, std::vector<FetchJournalEntry>& entries) {
  entries.clear();
  if (!FileExists(path)) return true;
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    std::vector<std::string> fields = Fields(std::string_view(text).substr(start, end - start));
    start = end + 1;
    // A line with too few fields or an unknown letter is skipped without failing the read.
    if (fields.size() < kFixedFields || (fields[0] != "F" && fields[0] != "L")) continue;
    FetchJournalEntry entry{fields[0] == "L", fields[1], fields[2], fields[3], fields[4], fields[5], {}};
    entry.attachments.assign(fields.begin() + kFixedFields, fields.end());
    entries.push_back(std::move(entry));
  }
  return true;
}

bool FetchJournal::Add(const FetchJournalEntry& entry) {
  if (!file_.IsOpen() && !file_.Open(path_, FileHandle::Mode::kCreate)) return false;
  std::string line = LineOf(entry);
  return file_.Write(line.data(), line.size());
}

bool FetchJournal::Sync() {
  if (!file_.IsOpen()) return true;
  if (!file_.Sync()) return false;
  // The directory is synced once per created file; after a failure the flag stays false, so the
  // next Sync tries again.
  if (!synced_name_) synced_name_ = FsyncDirectory(DirectoryOf(path_));
  return synced_name_;
}

void FetchJournal::Remove() {
  if (!file_.IsOpen()) return;
  file_.Close();
  RemoveFile(path_);
  // A later Add creates a new file, whose name must be synced afresh.
  synced_name_ = false;
}

bool SettleInterruptedFetches(TDataMain& data, const std::string& uidl_file, std::string& error) {
  const std::string path = FetchJournalPath(uidl_file);
  if (!FileExists(path)) return true;
  std::vector<FetchJournalEntry> entries;
  KnownUidls known;
  if (!ReadFetchJournal(path, entries) || !known.Load(uidl_file)) {
    error = "Cannot read the file " + path + " or " + uidl_file + ": " + LastSystemError();
    return false;
  }
  for (const FetchJournalEntry& entry : entries) {
    bool reached = false;
    try {
      reached = ReachedItsMailbox(data, entry);
    } catch (const std::exception&) {
      continue;  // unreadable now: neither known nor cleared away
    }
    if (!reached) {
      // Never stored: its attachment files belong to no message.
      for (const std::string& attachment : entry.attachments) RemoveFile(attachment);
    } else if (entry.left_on_server) {
      known.AddLeftOnServer(entry.account, entry.uidl);
    } else {
      known.AddFetched(entry.account, entry.uidl);
    }
  }
  // When saving fails the journal stays, and the next call works through the same entries again.
  if (!known.Save(uidl_file, error)) return false;
  RemoveFile(path);
  return true;
}

}  // namespace tw
