// The sent journal: what a send task has sent and not yet written to the
// mailbox files. Rewriting a mailbox file costs as much as the whole
// mailbox, so a task writes Sent Items and Unsent once, at its end; until
// then each message the server accepted gets a line here, appended the
// moment the server took it and synced to the disk every few messages.
// After a crash the journal tells which messages in Unsent were sent
// already, and CompleteInterruptedFilings (interrupted_filings.h) files them
// instead of letting them go out a second time.
//
// A journal is a hidden file ".TWsent-XXXXXX" in the mail folder, locked
// while its task lives, so that nobody completes the filings of a live task.
// Each line names, separated by tabs, a mailbox (relative to the mail folder
// when inside it), a key (both percent-encoded) and a fingerprint of the
// stored message, so that a message changed since it was sent is never
// taken for the one that went out. A line "=" says that every destination
// was written, and only the mailboxes messages left were not.
// Single-threaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_handle.h"
#include "store/message_stored_form.h"  // StoredMessageFingerprint

namespace tw {

inline constexpr const char* kSentJournalPrefix = ".TWsent-";

// One filing the journal recorded.
struct SentJournalEntry {
  std::string mailbox_path;  // full path
  std::string key;
  std::string fingerprint;
};

// What a journal file holds.
struct SentJournalContents {
  std::vector<SentJournalEntry> entries;
  bool destinations_written = false;
};

// True when `name` (a file name without folder) is a journal's.
bool IsSentJournalName(const std::string& name);

// Reads a journal; a last line without its end (the write a crash cut off)
// is left out. False when the file cannot be read.
bool ReadSentJournal(const std::string& path, const std::string& mail_folder, SentJournalContents& contents);

class SentJournal {
 public:
  explicit SentJournal(const std::string& mail_folder);
  ~SentJournal() = default;
  SentJournal(const SentJournal&) = delete;
  SentJournal& operator=(const SentJournal&) = delete;

  // Records one filing, creating the file on first use. False when the
  // journal cannot be written (the filing still counts; a crash would then
  // send the message again).
  bool Add(const std::string& mailbox_path, const std::string& key, const std::string& fingerprint);
  // Makes what was added survive a power cut.
  bool Sync();
  // Every destination has been written (and synced).
  bool MarkDestinationsWritten();
  // Every mailbox has been written: the journal goes.
  void Remove();
  // The task is over but its journal must stay (a sent message could not
  // be filed): synced and let go, for the next sending to complete.
  void Release();
  const std::string& Path() const { return path_; }

 private:
  bool Create();
  bool Append(const std::string& line);

  std::string mail_folder_;
  std::string path_;
  FileHandle file_;
  bool failed_ = false;
  bool folder_synced_ = false;
};

}  // namespace tw
