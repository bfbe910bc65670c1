// Reading every message of a mailbox for a listing, so that one damaged
// message never hides the others: each message that reads is handed on, each
// one that cannot be read is skipped and its key kept, and the caller makes
// one report that names them all. Used by the main window's message list and
// by tidewing-cli list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "qdb/qdb.h"
#include "store/tw3_message.h"

namespace tw {

struct UnreadableMessages {
  std::vector<std::string> keys;
  std::string first_error;  // the engine's words for the first of them
};

using ReadableMessageVisitor = std::function<void(const std::string& key, const cTW3Message& message)>;

// Reads the messages of `database` in key order (their summaries only unless
// `full`) and calls `visit` for each one that reads. Returns the ones that
// did not. Raises only when the key list itself cannot be had.
UnreadableMessages ReadEveryMessage(TQDB& database, bool full, const ReadableMessageVisitor& visit);

// The one report for a listing that skipped `unreadable` messages of the
// mailbox at `path`; "" when none were skipped.
std::string UnreadableMessagesReport(const std::string& path, const UnreadableMessages& unreadable);

}  // namespace tw
