#include "mainwindow/mailbox_listing.h"

#include "app/error_report.h"

namespace tw {

MailboxListing ListMailboxRows(TDataMain& data, const std::string& path, const RowOptions& options) {
  MailboxListing listing;
  if (!data.OpenCurrentMailbox(path, &listing.overtaken) || data.CurrentMailbox() == nullptr) return listing;
  listing.opened = true;
  const uint64_t serial = data.CurrentMailboxSerial();
  TQDB& mailbox = *data.CurrentMailbox();
  std::vector<std::string> keys;
  try {
    mailbox.GetKeyList(keys);
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "listing the mailbox " + QuoteForReport(path) + "."));
    return listing;
  }
  // The mailbox outlives a release during the wait (its close waits for the
  // pass), but the list now belongs to whoever released it.
  if (data.CurrentMailboxSerial() != serial) {
    listing.overtaken = true;
    return listing;
  }
  listing.rows.reserve(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    cTW3Message message;
    if (!data.FetchMessage(mailbox, keys[i], static_cast<int>(i), false, message)) {
      ReportError("[MsgListLoader] Cannot retrieve msg index " + std::to_string(i) + " of file " + path);
      break;
    }
    if (!message.IsRead) ++listing.unread;
    listing.rows.push_back(MakeMessageRow(message, keys[i], options));
  }
  return listing;
}

}  // namespace tw
