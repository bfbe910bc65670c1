#include "mainwindow/mailbox_listing.h"

#include "app/error_report.h"
#include "store/readable_messages.h"

namespace tw {

MailboxListing ListMailboxRows(TDataMain& data, const std::string& path, const RowOptions& options) {
  MailboxListing listing;
  if (!data.OpenCurrentMailbox(path) || data.CurrentMailbox() == nullptr) return listing;
  listing.opened = true;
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
  if (!unreadable.keys.empty()) ReportError(UnreadableMessagesReport(path, unreadable));
  return listing;
}

}  // namespace tw
