// ListenerList: the functions that want to hear of one kind of change, each
// under the number Add gave it. Notify calls them in the order they were
// added; a listener may remove itself or another while it is being called
// (one removed before its turn is not called), and one added meanwhile is
// first heard at the next change. Single-threaded.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tw {

template <typename... Args>
class ListenerList {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = int;

  Id Add(Listener listener) {
    Id id = next_id_++;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  // Unknown ids are ignored, so removing twice is harmless.
  void Remove(Id id) {
    std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
  }
  void Notify(Args... args) const {
    // A copy of the list, so that listeners may change it while they are
    // called; each is looked up again before its turn.
    std::vector<Entry> snapshot = listeners_;
    for (const Entry& entry : snapshot) {
      if (!Contains(entry.id)) continue;
      (*entry.listener)(args...);
    }
  }
  size_t Size() const { return listeners_.size(); }

 private:
  struct Entry {
    Id id;
    // Shared, so that a listener removed while it runs is not destroyed
    // under its own call.
    std::shared_ptr<Listener> listener;
  };

  bool Contains(Id id) const {
    for (const Entry& entry : listeners_)
      if (entry.id == id) return true;
    return false;
  }

  std::vector<Entry> listeners_;
  Id next_id_ = 1;
};

}  // namespace tw
