/*
 * Sends early and later requests through the same HandleInstanceRequest call, with recording
 * handlers in place of the real ones until Deliver is called.
 */
#include "app/instance_request_queue.h"

#include <utility>

namespace tw {

InstanceRequestQueue::InstanceRequestQueue(std::string exchange_file) : exchange_file_(std::move(exchange_file)) {}

void InstanceRequestQueue::Receive(int request) {
  if (handlers_) {
    HandleInstanceRequest(request, exchange_file_, *handlers_);
    return;
  }
  HandleInstanceRequest(request, exchange_file_, KeepingHandlers());
}

void InstanceRequestQueue::Deliver(InstanceRequestHandlers handlers) {
  handlers_ = std::move(handlers);
  // The handlers are already set and the list is moved out, so a request that arrives while an
  // action runs goes straight through and does not disturb the loop.
  std::vector<PendingAction> pending = std::move(pending_);
  pending_.clear();
  for (const PendingAction& action : pending) action(*handlers_);
}

InstanceRequestHandlers InstanceRequestQueue::KeepingHandlers() {
  InstanceRequestHandlers keep;
  keep.new_message = Keeping(&InstanceRequestHandlers::new_message);
  keep.show_and_check_mail = Keeping(&InstanceRequestHandlers::show_and_check_mail);
  keep.send_unsent = Keeping(&InstanceRequestHandlers::send_unsent);
  keep.show_main_window = Keeping(&InstanceRequestHandlers::show_main_window);
  return keep;
}

}  // namespace tw
