// The journal of attachment files written for messages that are not yet in
// their mailbox on disk. A mailbox reaches the disk only when it is flushed
// or closed, while its new messages' attachment files are written as each
// message comes; a process killed in between leaves files that no stored
// message names. So before a writer makes such a file, it notes the file's
// name and the mailbox of its message in the journal, ".attachments.journal"
// in the attachments folder (docs/attachment_journal.md); once the mailbox is
// on disk it clears the journal.
//
// A journal found at start is what a killed writer left: SettleAttachmentJournal
// removes each noted file that its mailbox on disk does not name and keeps the
// others. Call it only while holding the home's lock, and before anything
// else writes attachment files: a noted file that the killed writer never got
// to make could otherwise be made since by someone else, for a message of its
// own. The program's start and every writing command of the tool do it first.
// One writer at a time (the home lock); not thread-safe.
#pragma once

#include <string>
#include <vector>

#include "platform/file_handle.h"

namespace tw {

inline constexpr const char* kAttachmentJournalName = ".attachments.journal";

class AttachmentJournal {
 public:
  // Settles a journal left in `folder` (ending in '/'); nothing is written
  // until the first Note.
  explicit AttachmentJournal(std::string folder);
  ~AttachmentJournal();
  AttachmentJournal(const AttachmentJournal&) = delete;
  AttachmentJournal& operator=(const AttachmentJournal&) = delete;

  // Notes that the files `file_names` of the folder are about to be made for
  // a message of the mailbox at `mailbox_path`. False when the note could not
  // be written; the files must then not be made.
  bool Note(const std::string& mailbox_path, const std::vector<std::string>& file_names);
  // Every message noted so far is in its mailbox on disk, or held by this
  // process's open mailbox that will write it: forgets the notes.
  void Clear();

 private:
  std::string folder_;
  FileHandle file_;
};

// Removes the noted files of a journal left in `folder` that their mailbox
// does not name, then the journal. A mailbox that cannot be read whole keeps
// all its files. Returns how many files it removed.
int SettleAttachmentJournal(const std::string& folder);

}  // namespace tw
