// The requests of later starts that reach this copy while it is still
// starting. The copy listens as soon as it holds the home's lock, so that a
// later start is answered even while this one waits at the first-run
// wizard, the default-client question or the start-up password; what
// arrives before the main window exists waits here and is acted on, in
// arrival order, once the window is up. Afterwards requests pass straight
// through.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/single_instance.h"

namespace tw {

class InstanceRequestQueue {
 public:
  explicit InstanceRequestQueue(std::string exchange_file);

  // Acts on the request when the handlers are set. Before that, takes in
  // what the request carries at once (a new message reads the exchange file
  // and removes it, so the next later start's message cannot replace it)
  // and keeps it.
  void Receive(int request);
  // Sets the handlers and acts on everything kept.
  void Deliver(InstanceRequestHandlers handlers);
  size_t PendingCount() const { return pending_.size(); }

 private:
  using PendingAction = std::function<void(const InstanceRequestHandlers&)>;

  InstanceRequestHandlers KeepingHandlers();
  // A handler that keeps its call (with copies of its arguments) for the
  // handler of the same name that Deliver sets.
  template <typename... Args>
  std::function<void(Args...)> Keeping(std::function<void(Args...)> InstanceRequestHandlers::*handler) {
    return [this, handler](Args... args) {
      pending_.push_back([handler, args...](const InstanceRequestHandlers& handlers) {
        if (handlers.*handler) (handlers.*handler)(args...);
      });
    };
  }

  std::string exchange_file_;
  std::optional<InstanceRequestHandlers> handlers_;
  std::vector<PendingAction> pending_;
};

}  // namespace tw
