// Running one blocking call (a DNS lookup, an HTTPS fetch) on a thread of
// its own while the caller's event loop keeps running, so that a window stays
// alive during a lookup that can take seconds. The caller waits until the
// call is done; an exception it raised is raised again in the caller. The
// work must not touch the event loop, windows or anything else the caller's
// thread owns.
#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace tw {

void RunWhileEventsRun(const std::function<void()>& work);

// The value `work` returns, got the same way.
template <typename Result>
Result CallWhileEventsRun(const std::function<Result()>& work) {
  std::optional<Result> result;
  RunWhileEventsRun([&] { result.emplace(work()); });
  return std::move(*result);
}

}  // namespace tw
