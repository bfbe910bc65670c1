// Takes mail out of mailboxes as mbox files (the mboxrd form: lines that
// begin with ">*From " get one more ">") or Maildir folders, each message
// rebuilt as MIME from its record (message_rebuild.h) with its read flag
// (Status and X-Mozilla-Status fields in an mbox, the "S" flag in a Maildir).
// An mbox is written to a temporary file beside the target, synced and then
// renamed, so a failed export leaves no half file; an existing mbox file is
// never overwritten. Maildir messages are each written in tmp/ and renamed
// into cur/, as the format asks.
#pragma once

#include <string>

#include "mailfiles/transfer_report.h"
#include "store/data_main.h"

namespace tw {

inline constexpr const char* kExportOwnerTag = "ExportMail";

class MailExporter {
 public:
  explicit MailExporter(TDataMain& data, TransferProgressFn progress = {})
      : data_(data), progress_(std::move(progress)) {}

  void ExportToMbox(const std::string& mailbox_path, const std::string& mbox_path);
  void ExportToMaildir(const std::string& mailbox_path, const std::string& maildir);
  // A folder directory (".FLD", or the mail root): each mailbox becomes an
  // mbox file named as the mailbox, each folder a "Name.sbd" folder beside
  // them (the layout Thunderbird uses and the importer reads back).
  void ExportTreeToMbox(const std::string& folder, const std::string& target_folder);
  // A folder directory as a Maildir++ tree: a mailbox Inbox directly in the
  // folder becomes the top Maildir, the mailbox B in the folder A becomes
  // ".A.B" ("." in a name becomes "_", being the level separator).
  void ExportTreeToMaildir(const std::string& folder, const std::string& maildir);

  const TransferCounts& Counts() const { return counts_; }

 private:
  class Sink;
  class MboxSink;
  class MaildirSink;
  void ExportMailbox(const std::string& mailbox_path, Sink& sink);
  void ExportTreeToMaildirUnder(const std::string& folder, const std::string& maildir, const std::string& prefix);

  TDataMain& data_;
  TransferProgressFn progress_;
  TransferCounts counts_;
};

// The mboxrd "From " line for a message: the sender's address (or
// MAILER-DAEMON) and its date in the asctime form, in UTC.
std::string MboxSeparatorFor(const std::string& address, double ole_date);

}  // namespace tw
