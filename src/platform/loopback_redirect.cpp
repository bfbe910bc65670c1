/*
 * Waits on a loopback TCP port for the one HTTP request that carries a sign-in's answer, and hands
 * back its query parameters. Listen has to succeed before RedirectUri names a usable address and
 * WaitForRedirect can wait. The wait is a poll loop over the listening socket and the open
 * connections: each connection gathers bytes until its header is whole, then TakeRequest parses
 * it, replies and decides whether the wait is over. Leaving the loop closes the connections and
 * the listener, so another wait needs another Listen.
 */
#include "platform/loopback_redirect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/event_loop.h"
#include "platform/percent_encoding.h"

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a single poll sleeps, and so roughly how late a cancel or a window event may be
// noticed.
constexpr int kStepMilliseconds = 50;

// A browser connection whose request is still coming in. The deadline is fixed at accept and not
// moved by arriving data, so a slow sender cannot stretch it.
struct Connection {
  int fd = -1;
  std::string request;
  Clock::time_point deadline;
};

// Query text as a browser sends it: "+" is a blank, then %XX escapes.
std::string FormDecoded(std::string text) {
  // Has to come before the percent decoding: "a+b%2Bc" becomes "a b+c", while the other order
  // would turn the escaped plus into a blank as well.
  std::replace(text.begin(), text.end(), '+', ' ');
  return PercentDecoded(text);
}

bool SetNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The page is a few hundred bytes: one send fits the socket's buffer.
void Answer(int fd, const std::string& status, const std::string& text) {
  std::string body = text + "\n";
  std::string response = "HTTP/1.1 " + status +
                         "\r\nContent-Type: text/plain; charset=utf-8\r\nX-Content-Type-Options: nosniff\r\n"
                         "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body;
  (void)::send(fd, response.data(), response.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
}

// Gives the position of the blank line that closes the header, or npos while it has not arrived.
// Bare line feeds are accepted too.
std::size_t HeaderEnd(const std::string& request) {
  std::size_t end = request.find("\r\n\r\n");
  if (end != std::string::npos) return end;
  return request.find("\n\n");
}

struct RequestLine {
  std::string method;
  std::string path;
  std::string query;
};

// Splits the first line at its first two blanks: "GET /?code=a&state=b HTTP/1.1" gives the method
// "GET", the path "/" and the query "code=a&state=b". A target that does not begin with a slash,
// such as a full URL, is refused.
bool ParseRequestLine(const std::string& request, RequestLine& line) {
  std::string first = request.substr(0, request.find_first_of("\r\n"));
  std::size_t space = first.find(' ');
  // A missing first blank is passed on as npos, so the one test below covers both blanks.
  std::size_t second = space == std::string::npos ? space : first.find(' ', space + 1);
  if (second == std::string::npos || first.compare(second + 1, 5, "HTTP/") != 0) return false;
  line.method = first.substr(0, space);
  std::string target = first.substr(space + 1, second - space - 1);
  if (target.empty() || target[0] != '/') return false;
  target = target.substr(0, target.find('#'));
  std::size_t question = target.find('?');
  line.path = target.substr(0, question);
  line.query = question == std::string::npos ? "" : target.substr(question + 1);
  return true;
}

bool HasParameter(const std::vector<std::pair<std::string, std::string>>& parameters, const std::string& name) {
  for (const auto& [key, value] : parameters) {
    if (key == name) return true;
  }
  return false;
}

// Whether a complete request ends the wait; answers it either way.
bool TakeRequest(int fd, const std::string& request, const std::string& expected_state, LoopbackRedirect& result) {
  RequestLine line;
  if (!ParseRequestLine(request, line)) {
    Answer(fd, "400 Bad Request", "This is not a request this address understands.");
    return false;
  }
  if (line.method != "GET") {
    Answer(fd, "405 Method Not Allowed", "Only the sign-in's redirect is answered here.");
    return false;
  }
  if (line.path != "/") {
    Answer(fd, "404 Not Found", "Nothing is here.");
    return false;
  }
  std::vector<std::pair<std::string, std::string>> parameters = ParseQueryText(line.query);
  // A plain visit to "/" carries neither name and must not use up the wait.
  if (!HasParameter(parameters, "code") && !HasParameter(parameters, "error")) {
    Answer(fd, "400 Bad Request", "Tidewing is waiting here for the answer of a sign-in.");
    return false;
  }
  result.parameters = std::move(parameters);
  std::string state = result.Parameter("state");
  // Parameter gives "" for a missing or repeated state, so without the first test such a request
  // would match an empty expected state.
  bool state_matches = !state.empty() && state == expected_state;
  result.status = state_matches ? LoopbackRedirectStatus::kReceived : LoopbackRedirectStatus::kWrongState;
  // A wrong state ends the wait as well; the caller learns of it from the status, the browser from
  // the text.
  Answer(fd, "200 OK",
         state_matches ? kRedirectPageText
                       : std::string("This answer does not belong to the sign-in Tidewing started. ") +
                             kRedirectPageText);
  return true;
}

}  // namespace

// Runs through the whole list, because only the count tells a single value from a repeated one:
// "state=a&state=b" gives "", which then fails the state check.
std::string LoopbackRedirect::Parameter(const std::string& name) const {
  std::string found;
  int count = 0;
  for (const auto& [key, value] : parameters) {
    if (key == name) {
      found = value;
      ++count;
    }
  }
  return count == 1 ? found : "";
}

std::vector<std::pair<std::string, std::string>> ParseQueryText(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> parameters;
  std::size_t start = 0;
  // The last part sets start to size + 1, which ends the loop. "a=1&&b" gives ("a", "1") and ("b",
  // ""); the empty part between the two separators is skipped.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string part = query.substr(start, end - start);
    if (!part.empty()) {
      std::size_t equals = part.find('=');
      if (equals == std::string::npos) {
        parameters.emplace_back(FormDecoded(part), "");
      } else {
        // Split first and decoded afterwards, so an escaped "&" or "=" stays inside its value.
        // Only the first "=" separates: "a=b=c" has the value "b=c".
        parameters.emplace_back(FormDecoded(part.substr(0, equals)), FormDecoded(part.substr(equals + 1)));
      }
    }
    start = end + 1;
  }
  return parameters;
}

LoopbackRedirectListener::~LoopbackRedirectListener() { Close(); }

void LoopbackRedirectListener::Close() {
  if (listen_fd_ >= 0) ::close(listen_fd_);
  listen_fd_ = -1;
}

bool LoopbackRedirectListener::Listen(std::string& error) {
  // A second call gives up the earlier socket, and with it the earlier port.
  Close();
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) {
    error = std::string("Cannot open a socket for the sign-in's answer: ") + std::strerror(errno);
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;  // the kernel picks a free port
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // After binding to port 0, getsockname writes the port the kernel chose into address, where
  // port_ is taken from. The socket is non-blocking because the accept loop in WaitForRedirect
  // runs until accept4 fails, and would otherwise hang there.
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_fd_, 16) != 0 || !SetNonBlocking(listen_fd_) ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The message is built before Close, which could change errno.
    error = std::string("Cannot listen on 127.0.0.1 for the sign-in's answer: ") + std::strerror(errno);
    Close();
    return false;
  }
  port_ = ntohs(address.sin_port);
  return true;
}

std::string LoopbackRedirectListener::RedirectUri() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

LoopbackRedirect LoopbackRedirectListener::WaitForRedirect(const std::string& expected_state,
                                                         const LoopbackWaitLimits& limits,
                                                         const std::function<bool()>& cancelled) {
  LoopbackRedirect result;
  if (listen_fd_ < 0) {
    result.error = "The sign-in's listener is not listening.";
    return result;
  }
  std::vector<Connection> connections;
  // Erasing shifts the later connections down by one, so loops that call this run from the highest
  // index to the lowest.
  auto drop = [&connections](std::size_t index) {
    ::close(connections[index].fd);
    connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(index));
  };
  auto finish = [&](LoopbackRedirectStatus status) {
    while (!connections.empty()) drop(0);
    Close();
    result.status = status;
    return result;
  };
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(limits.total_seconds);
  const auto read_time = std::chrono::milliseconds(limits.request_read_milliseconds);
  while (true) {
    if (cancelled && cancelled()) return finish(LoopbackRedirectStatus::kCancelled);
    Clock::time_point now = Clock::now();
    if (now >= give_up) return finish(LoopbackRedirectStatus::kTimedOut);
    for (std::size_t i = connections.size(); i-- > 0;) {
      if (now >= connections[i].deadline) drop(i);
    }

    // Entry 0 is the listener and entry i + 1 belongs to connections[i]. The list is built anew
    // each round, as connections come and go.
    std::vector<pollfd> watched{{listen_fd_, POLLIN, 0}};
    for (const Connection& connection : connections) watched.push_back({connection.fd, POLLIN, 0});
    int ready = ::poll(watched.data(), watched.size(), kStepMilliseconds);
    if (ready < 0 && errno != EINTR) {
      result.error = std::string("Waiting for the sign-in's answer failed: ") + std::strerror(errno);
      return finish(LoopbackRedirectStatus::kFailed);
    }
    // Connections that arrive during this step are read in the next one.
    for (std::size_t i = connections.size(); ready > 0 && i-- > 0;) {
      // Hang-ups and errors count as readable too, so that recv reports them and the connection is
      // dropped. Dropping i moves only entries already visited, so the pairing with i + 1 holds
      // for the rest.
      if (!(watched[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Connection& connection = connections[i];
      char buffer[4096];
      ssize_t count = ::recv(connection.fd, buffer, sizeof buffer, 0);
      if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      // Zero means the browser closed its end before a whole header came.
      if (count <= 0) {
        drop(i);
        continue;
      }
      connection.request.append(buffer, static_cast<std::size_t>(count));
      std::size_t header_end = HeaderEnd(connection.request);
      // A header that ends beyond the limit is treated like an endless one: the buffer is then
      // larger than the limit too, so the test below refuses it. A header still incomplete within
      // the limit waits for more bytes.
      if (header_end == std::string::npos || header_end > limits.max_request_bytes) {
        if (connection.request.size() > limits.max_request_bytes) {
          Answer(connection.fd, "431 Request Header Fields Too Large", "The request is too large.");
          drop(i);
        }
        continue;
      }
      // One request per connection, whatever the verdict: the reply announces "Connection: close".
      // The connection reference is invalid once drop has run.
      bool ends_wait = TakeRequest(connection.fd, connection.request, expected_state, result);
      drop(i);
      if (ends_wait) return finish(result.status);
    }
    if (watched[0].revents & POLLIN) {
      for (int fd; (fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
        // New connections go to the back, so index 0 is the oldest. Accepting after the reading
        // loop keeps the indices of watched valid while they are in use.
        if (connections.size() >= limits.max_connections) drop(0);
        connections.push_back({fd, "", Clock::now() + read_time});
      }
    }
    CurrentEventLoop().ProcessPendingEvents();
  }
}

}  // namespace tw
