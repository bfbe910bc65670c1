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
  std::vector<MessageRow> rows;  // in key order
  int unread = 0;
};

// Opens `path` as the current mailbox and reads its rows. A message that
// cannot be read stops the listing with a report; the rows read so far stay.
MailboxListing ListMailboxRows(TDataMain& data, const std::string& path, const RowOptions& options);

}  // namespace tw
