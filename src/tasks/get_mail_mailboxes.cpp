/*
 * Finds mailboxes in a list of opened entries; MarkReceived sets an entry's flag, and only a
 * successful flush clears it.
 */
#include "tasks/get_mail_mailboxes.h"

#include "app/error_report.h"
#include "mime/text_helpers.h"

namespace tw {

TQDB* GetMailMailboxes::GetQDBForFile(const std::string& path) {
  std::string lowered = LowerCase(path);
  for (const Opened& entry : opened_)
    if (entry.lowered_path == lowered) return entry.database;
  try {
    TQDB* database = nullptr;
    if (!data_.OpenMailbox(path, kGetMailOwnerTag, database)) return nullptr;
    // Only a successful open is remembered, so a path that failed is tried again on the next call.
    opened_.push_back({lowered, database, false});
    return database;
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "calling unitGetMail.GetQDBForFile for file " + path));
    return nullptr;
  }
}

void GetMailMailboxes::MarkReceived(TQDB* database) {
  for (Opened& entry : opened_)
    if (entry.database == database) entry.received = true;
}

bool GetMailMailboxes::HasUnflushed() const {
  for (const Opened& entry : opened_)
    if (entry.received) return true;
  return false;
}

bool GetMailMailboxes::FlushReceived() {
  bool flushed = true;
  for (Opened& entry : opened_) {
    if (!entry.received) continue;
    // A mailbox that fails keeps its flag for the next flush, and those after it are still
    // written.
    if (data_.FlushMailbox(*entry.database))
      entry.received = false;
    else
      flushed = false;
  }
  return flushed;
}

void GetMailMailboxes::ReleaseAll() {
  // Emptying the list first means a repeated call, such as the destructor's, releases nothing
  // twice.
  std::vector<Opened> opened = std::move(opened_);
  opened_.clear();
  for (Opened& entry : opened) {
    // Caught per entry, so one failure does not keep the remaining mailboxes from being released.
    try {
      data_.ReleaseMailbox(entry.database);
    } catch (const std::exception& error) {
      ReportError(QuoteForReport(error.what()) + " has occured while closing open mailboxes.");
    }
  }
}

}  // namespace tw
