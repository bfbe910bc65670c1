/*
 * Runs the two cleanups one after the other, skipping the attachments when no folder for them is
 * set.
 */
#include "store/crash_leftovers.h"

#include "store/attachment_journal.h"
#include "store/stale_working_files.h"

namespace tw {

void ClearCrashLeftovers(const Locations& locations) {
  RemoveStaleWorkingFiles(locations.mail_folder);
  if (!locations.attachments_folder.empty()) SettleAttachmentJournal(locations.attachments_folder);
}

}  // namespace tw
