// Brings mail from mbox files and Maildir folders into mailboxes. Each
// message is parsed, converted and stored as the get-mail task stores a
// received one (ConvertToStoredMessage, attachments saved under unique
// names in the attachments folder, noted in the attachment journal until the
// mailbox is on disk: ImportAttachments); it keeps the read flag its file
// gave it and has no account. A message whose Message-ID and date
// (or, without a Message-ID, date, sender and subject) are already in the
// destination is skipped, so an import can be run again. A damaged message
// is a warning and a failure of its own: nothing of it is stored, and the
// rest goes on. Every mailbox written is flushed to disk before the import
// returns. Runs on the caller's thread; uses TDataMain like every other
// writer of mailboxes.
#pragma once

#include <string>

#include "mailfiles/source_message.h"
#include "mailfiles/transfer_report.h"
#include "store/data_main.h"

namespace tw {

inline constexpr const char* kImportOwnerTag = "ImportMail";

class MailImporter {
 public:
  MailImporter(TDataMain& data, std::string attachments_folder, TransferProgressFn progress = {})
      : data_(data), attachments_folder_(std::move(attachments_folder)), progress_(std::move(progress)) {}

  // One mbox file or one Maildir into the mailbox file at `mailbox_path`
  // (created when missing). An unreadable source is one warning.
  void ImportMbox(const std::string& mbox_path, const std::string& mailbox_path);
  void ImportMaildir(const std::string& maildir, const std::string& mailbox_path);
  // A folder of mbox files (Thunderbird's "Name.sbd" subfolders, other
  // subfolders as they are) into the folder directory `target_folder`: each
  // file becomes a mailbox, each subfolder a ".FLD" folder. Index and dot
  // files are left out.
  void ImportMboxTree(const std::string& folder, const std::string& target_folder);
  // A Maildir++ tree: its own messages go to "Inbox" in `target_folder`, a
  // subfolder ".A.B" to the mailbox B in the folder A.
  void ImportMaildirTree(const std::string& maildir, const std::string& target_folder);

  // Any messages from `source` into the mailbox at `mailbox_path`.
  void ImportFrom(MessageSource& source, const std::string& source_name, const std::string& mailbox_path);

  const TransferCounts& Counts() const { return counts_; }

 private:
  void Warn(const std::string& where, const std::string& text);
  bool Report(const std::string& source_name, const MessageSource& source);

  TDataMain& data_;
  std::string attachments_folder_;
  TransferProgressFn progress_;
  TransferCounts counts_;
};

}  // namespace tw
