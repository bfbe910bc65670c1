// The attachments of retrieved messages as files in the attachments folder
// ([Locations] Attachments). A name already taken gets " (1)", " (2)", ...
// before its extension. The files are written without waiting for the disk;
// SyncSavedAttachments makes them durable in one go before the mailboxes that
// refer to them are written, so a message on disk never names an attachment
// that a crash could still lose, and an account costs one wait, not one per
// file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "mime/pim_msg.h"
#include "store/tw3_message.h"

namespace tw {

// `folder` (ending in '/') + `name`; when that file exists, the first free
// "name (k).ext" for k = 1, 2, 3, ... (the extension from the name's last ".",
// none when it has no ".").
std::string UniqueAttachmentPath(const std::string& folder, const std::string& name);
// The same search from `number` on (0: the name itself, k: "stem (k).ext");
// `number` comes back as the one used, so that a caller giving many files
// one name need not probe every taken name again.
std::string FreeAttachmentPath(const std::string& folder, const std::string& name, int& number);

class AttachmentSaver {
 public:
  explicit AttachmentSaver(std::string folder) : folder_(std::move(folder)) {}

  // Saves every attachment of `parsed`, in order, adding each path to
  // `record.Attachments`. A failure stops the remaining items and is
  // reported ("... has occured while saving an attachment to <path>"); the
  // message keeps the attachments saved so far.
  void SaveAttachments(const TPimMsg& parsed, cTW3Message& record);
  // Fsyncs every file saved since the last call, and the folder. False when
  // one could not be synced.
  bool SyncSavedAttachments();

 private:
  std::string folder_;
  std::vector<std::string> unsynced_;
  std::map<std::string, int> last_numbers_;  // attachment name -> the last "(k)" given it
};

}  // namespace tw
