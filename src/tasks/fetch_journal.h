// The fetch journal (popUIDL.journal beside popUIDL.dat): the messages a
// get-mail task has stored in memory whose identifiers are not yet in
// popUIDL.dat. Before an account's mailboxes are written, the journal is
// synced; once popUIDL.dat holds the identifiers, it goes. So a crash
// between writing the mailboxes and writing popUIDL.dat no longer makes the
// next run fetch those messages again: SettleInterruptedFetches finds each
// journalled message that did reach its mailbox (same key, same
// fingerprint) and records its identifier, and removes the attachment files
// of those that did not.
//
// One line per message, fields separated by tabs, percent-encoded, ended by
// LF: "F" (fetched: the server copy may go) or "L" (left on the server), the
// account, the identifier, the mailbox's path, the key, the fingerprint of the
// stored record, then each attachment file's path. A last line without its
// LF (a write a crash cut off) is ignored. Single-threaded; the home lock
// keeps a second task of the same home away.
#pragma once

#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "store/data_main.h"
#include "tasks/known_uidls.h"

namespace tw {

struct FetchJournalEntry {
  bool left_on_server = false;
  std::string account;
  std::string uidl;
  std::string mailbox_path;
  std::string key;
  std::string fingerprint;
  std::vector<std::string> attachments;
  bool operator==(const FetchJournalEntry&) const = default;
};

// The journal's path for the identifier file at `uidl_file`.
std::string FetchJournalPath(const std::string& uidl_file);

// The complete lines of a journal; a missing file holds none. False when the
// file exists but cannot be read.
bool ReadFetchJournal(const std::string& path, std::vector<FetchJournalEntry>& entries);

class FetchJournal {
 public:
  explicit FetchJournal(std::string path) : path_(std::move(path)) {}
  FetchJournal(const FetchJournal&) = delete;
  FetchJournal& operator=(const FetchJournal&) = delete;

  // Appends one message, creating the file on first use. Written at once, so
  // a killed process leaves it to the kernel; false when it cannot be written.
  bool Add(const FetchJournalEntry& entry);
  // Makes what was added survive a power cut (file and name).
  bool Sync();
  // The identifiers are in popUIDL.dat: the journal goes.
  void Remove();
  bool Empty() const { return !file_.IsOpen(); }

 private:
  std::string path_;
  FileHandle file_;
  bool synced_name_ = false;
};

// Settles the journal a crashed task left beside `uidl_file`, if any: each
// journalled message still in its mailbox, unchanged, gets its identifier
// recorded in popUIDL.dat; the attachment files of those that never reached
// their mailbox are removed (one whose mailbox cannot be read now is left
// alone: at worst it is fetched again). Then the journal goes. Run before
// anything can move a message, at the program's start and before each
// get-mail. False, with `error` filled, when it could not be settled (the
// journal then stays).
bool SettleInterruptedFetches(TDataMain& data, const std::string& uidl_file, std::string& error);

}  // namespace tw
