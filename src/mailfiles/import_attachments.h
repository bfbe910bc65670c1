// The attachment files of imported messages. They are saved as the get-mail
// task saves its own (AttachmentSaver: "name", "stem (1).ext", ... in the
// attachments folder), but each file is first noted in the attachment
// journal (store/attachment_journal.h), so that an import killed before its
// mailbox reached the disk leaves no file behind once the journal is settled.
// The names are chosen here, before the saver writes, because the note must
// name the files before they exist.
#pragma once

#include <map>
#include <string>

#include "mime/pim_msg.h"
#include "store/attachment_journal.h"
#include "store/tw3_message.h"
#include "tasks/get_mail_attachments.h"

namespace tw {

class ImportAttachments {
 public:
  // Settles a journal that a killed import left in `folder` (ending in '/').
  explicit ImportAttachments(const std::string& folder) : folder_(folder), journal_(folder), saver_(folder) {}

  // Saves the attachments of `parsed`, a message for the mailbox at
  // `mailbox_path`, adding their paths to `record.Attachments` as
  // AttachmentSaver does. Throws std::runtime_error, with no file made, when
  // the journal cannot be written.
  void Save(TPimMsg& parsed, const std::string& mailbox_path, cTW3Message& record);
  // Before the mailbox is written: the saved files reach the disk.
  bool Sync() { return saver_.SyncSavedAttachments(); }
  // After it: the files are named by stored messages.
  void Stored() { journal_.Clear(); }

 private:
  // The first name from the one this import last gave `name` that no file
  // of the folder has; the next call for `name` starts after it.
  std::string FreeName(const std::string& name);

  std::string folder_;
  AttachmentJournal journal_;
  AttachmentSaver saver_;
  std::map<std::string, int> next_numbers_;
};

}  // namespace tw
