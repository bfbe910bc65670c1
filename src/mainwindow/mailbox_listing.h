// Listing a mailbox for the message list: it becomes the current mailbox of
// TDataMain and every message's summary (never its body) becomes a row.
#pragma once

#include <string>
#include <vector>

#include "mainwindow/message_row.h"
#include "store/data_main.h"

namespace tw {

struct MailboxListing {
  bool opened = false;
  // Another listing took the current mailbox over during a wait; these rows
  // belong to nobody and the caller shows nothing.
  bool overtaken = false;
  std::vector<MessageRow> rows;  // in key order
  int unread = 0;
};

// Opens `path` as the current mailbox and reads its rows. Messages that
// cannot be read are left out and named in one report; the others are listed.
// Opening and reading the keys let window events run; a click meanwhile that
// lists another mailbox (or none) stops this listing without rows or report.
MailboxListing ListMailboxRows(TDataMain& data, const std::string& path, const RowOptions& options);

}  // namespace tw
