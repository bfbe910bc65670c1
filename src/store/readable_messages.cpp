#include "store/readable_messages.h"

#include "app/error_report.h"
#include "store/message_stored_form.h"

namespace tw {
namespace {

// Enough keys to find the damage with tidewing-cli; a mailbox that is
// damaged throughout gets a count instead of a wall of keys.
constexpr size_t kKeysNamed = 20;

}  // namespace

UnreadableMessages ReadEveryMessage(TQDB& database, bool full, const ReadableMessageVisitor& visit) {
  UnreadableMessages unreadable;
  std::vector<std::string> keys;
  database.GetKeyList(keys);
  std::string body;
  for (int position = 0; position < static_cast<int>(keys.size()) && position < database.Count(); ++position) {
    // By position, so that an index whose order is damaged cannot hide an
    // item from a key lookup.
    database.SetItemIndex(position);
    const std::string key = database.Key();
    cTW3Message message;
    try {
      database.Get(body);
      tw3m_LoadFromStream(body, full, message);
    } catch (const std::exception& error) {
      if (unreadable.keys.empty()) unreadable.first_error = error.what();
      unreadable.keys.push_back(key);
      continue;
    }
    visit(key, message);
  }
  return unreadable;
}

std::string UnreadableMessagesReport(const std::string& path, const UnreadableMessages& unreadable) {
  const size_t count = unreadable.keys.size();
  if (count == 0) return "";
  std::string named;
  for (size_t i = 0; i < count && i < kKeysNamed; ++i) named += (i == 0 ? "" : ", ") + unreadable.keys[i];
  if (count > kKeysNamed) named += " and " + std::to_string(count - kKeysNamed) + " more";
  std::string what = count == 1 ? "The message " + named + " of the mailbox " + QuoteForReport(path) +
                                      " cannot be read and is not listed"
                                : std::to_string(count) + " messages of the mailbox " + QuoteForReport(path) +
                                      " cannot be read and are not listed: " + named;
  return what + " (" + unreadable.first_error + ").";
}

}  // namespace tw
