// What the window that lists the current mailbox must learn from TDataMain:
// a message added to it, a change that needs the list built again, the
// mailbox emptied, and new counts. The main window implements it; tests do
// too. Calls come on the user-interface thread, inside the store operation.
#pragma once

#include <string>

#include "store/tw3_message.h"

namespace tw {

class MailboxViewListener {
 public:
  virtual ~MailboxViewListener() = default;
  // Add a row for `message` stored under `key`, re-sort, and when it is the
  // only row, select and show it.
  virtual void MessageAdded(const std::string& key, const cTW3Message& message) = 0;
  // The current mailbox changed beyond one row: list it again.
  virtual void RelistRequested() = 0;
  // The current mailbox is now empty: clear the list and the message view.
  virtual void ListCleared() = 0;
  // The message or unread counts of the current mailbox changed.
  virtual void CountsChanged() = 0;
};

}  // namespace tw
