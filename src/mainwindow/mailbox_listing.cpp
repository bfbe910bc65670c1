#include "mainwindow/mailbox_listing.h"

#include "app/error_report.h"
#include "store/readable_messages.h"

namespace tw {

MailboxListing ListMailboxRows(TDataMain& data, const std::string& path, const RowOptions& options) {
  MailboxListing listing;
  if (!data.OpenCurrentMailbox(path, &listing.overtaken) || data.CurrentMailbox() == nullptr) return listing;
  listing.opened = true;
  const uint64_t serial = data.CurrentMailboxSerial();
  TQDB& mailbox = *data.CurrentMailbox();
  UnreadableMessages unreadable;
  try {
    unreadable = ReadEveryMessage(mailbox, false, [&](const std::string& key, const cTW3Message& message) {
      if (!message.IsRead) ++listing.unread;
      listing.rows.push_back(MakeMessageRow(message, key, options));
    });
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "listing the mailbox " + QuoteForReport(path) + "."));
    return listing;
  }
  // The mailbox outlives a release during the wait (its close waits for the
  // pass), but the list now belongs to whoever released it.
  if (data.CurrentMailboxSerial() != serial) {
    listing.overtaken = true;
    listing.rows.clear();
    listing.unread = 0;
    return listing;
  }
  if (!unreadable.keys.empty()) ReportError(UnreadableMessagesReport(path, unreadable));
  return listing;
}

}  // namespace tw
