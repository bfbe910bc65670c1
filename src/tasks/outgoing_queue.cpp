/*
 * Keeps three containers in step: the set refuses a repeated mailbox and key, and items_ and
 * states_ share one index per message.
 */
#include "tasks/outgoing_queue.h"

#include <algorithm>

namespace tw {

bool cOutgoingQueue::Add(const std::string& mailbox_path, const std::string& key, const cTW3Message& message) {
  if (!queued_.emplace(mailbox_path, key).second) return false;
  items_.push_back({mailbox_path, key, message});
  states_.push_back(SendRowState::kWaiting);
  return true;
}

int cOutgoingQueue::CountInState(SendRowState state) const {
  return static_cast<int>(std::count(states_.begin(), states_.end(), state));
}

}  // namespace tw
