// The receiving end of an OAuth 2.0 sign-in in the system browser (RFC 8252
// §7.3): a one-shot HTTP listener on 127.0.0.1 at a port the kernel picks,
// whose address is the redirect_uri. The provider sends the browser back
// to it with the authorization code (or an error) and the sign-in's
// `state`; the browser gets a short plain page and the listener closes.
//
// Anything else that reaches the port (a favicon request, a browser's
// speculative connection that never sends, junk, an oversized request) is
// answered or dropped without ending the wait; each connection has a bounded
// request size and read time. The wait itself has a total time limit and
// polls a cancel check, and lets CurrentEventLoop() run between its short
// steps, so a window stays responsive and its Cancel button works.
// Single-threaded; one listener serves one sign-in.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tw {

struct LoopbackWaitLimits {
  int total_seconds = 300;
  int request_read_milliseconds = 5000;  // per connection, from its accept
  std::size_t max_request_bytes = 8192;   // request line and headers
  std::size_t max_connections = 8;        // open at once; the oldest is dropped
};

enum class LoopbackRedirectStatus {
  kReceived,    // the redirect arrived with the expected state
  kWrongState,  // a redirect arrived whose state is missing or not ours
  kCancelled,
  kTimedOut,
  kFailed,  // the listener broke
};

struct LoopbackRedirect {
  LoopbackRedirectStatus status = LoopbackRedirectStatus::kFailed;
  // The redirect's query parameters, decoded, in order (kReceived and
  // kWrongState).
  std::vector<std::pair<std::string, std::string>> parameters;
  std::string error;  // kFailed: why

  // The value of the one parameter of that name; "" when absent or repeated.
  std::string Parameter(const std::string& name) const;
};

// What the browser shows once the redirect arrived.
inline constexpr const char* kRedirectPageText = "You can close this window and return to Tidewing.";

class LoopbackRedirectListener {
 public:
  LoopbackRedirectListener() = default;
  ~LoopbackRedirectListener();
  LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
  LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

  // Starts listening on 127.0.0.1; false with `error` set when it cannot.
  bool Listen(std::string& error);
  int Port() const { return port_; }
  // "http://127.0.0.1:PORT/"
  std::string RedirectUri() const;

  // Waits for a GET of "/" whose query holds `code` or `error`; its `state`
  // must equal `expected_state`. `cancelled` is asked between steps (may be
  // empty). The listener stops listening when the wait ends.
  LoopbackRedirect WaitForRedirect(const std::string& expected_state, const LoopbackWaitLimits& limits,
                                 const std::function<bool()>& cancelled);

 private:
  void Close();

  int listen_fd_ = -1;
  int port_ = 0;
};

// The parameters of an application/x-www-form-urlencoded query, decoded
// ("+" is a blank, "%XX" a byte), in order.
std::vector<std::pair<std::string, std::string>> ParseQueryText(const std::string& query);

}  // namespace tw
