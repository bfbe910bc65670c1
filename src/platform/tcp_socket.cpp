/*
 * Drives one non-blocking socket with poll, so that waits can be cut into steps with event
 * handling in between. Connect tries the looked-up addresses in turn under a single deadline, and
 * Read and Write work on the descriptor it leaves in fd_. Handlers run during a wait may close the
 * socket, which is why fd_ is tested again after waiting. Reported failures pass through Fail,
 * which stores the error, fires OnError and then closes.
 */
#include "platform/tcp_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/event_loop.h"

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;

// How long one poll lasts before the event loop gets its turn.
constexpr int kEventStepMs = 50;

// A passed deadline gives 0, because poll would take a negative time as a wait without end.
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

std::string PortText(int port) { return std::to_string(port); }

}  // namespace

int SocketErrorCode(int system_error) {
  if (system_error == ECONNREFUSED) return kSocketErrorRefused;
  return system_error;
}

TcpSocket::~TcpSocket() {
  // No events from a destructor: the owner may already be half gone.
  OnDisconnected = nullptr;
  Close();
}

TcpSocketError TcpSocket::Fail(int code, const std::string& text) {
  last_error_code_ = code;
  last_error_text_ = text;
  // The owner hears of the error while the connection still counts as open,
  // then of the disconnection.
  if (OnError) OnError(*this, code, text);
  Close();
  return TcpSocketError(code, text);
}

// True means that the next socket call should be tried, not that it will succeed. A wait of 120 ms
// polls for about 50, 50 and 20 ms; a wait of 0 polls once.
bool TcpSocket::WaitForSocket(short events, int milliseconds) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  for (;;) {
    // An event handler run at the end of the previous round may have closed the socket.
    if (fd_ < 0) return false;
    pollfd entry{fd_, events, 0};
    int step = std::min(kEventStepMs, RemainingMs(deadline));
    int ready = ::poll(&entry, 1, step);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // the following call reports the error
    if (RemainingMs(deadline) == 0) return false;
    CurrentEventLoop().ProcessPendingEvents();
  }
}

bool TcpSocket::ConnectTo(const addrinfo& address, int timeout_ms) {
  fd_ = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (fd_ < 0) {
    last_error_code_ = errno;
    return false;
  }
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  int result = ::connect(fd_, address.ai_addr, address.ai_addrlen);
  int error = result == 0 ? 0 : errno;
  if (error == EINPROGRESS) {
    if (!WaitForSocket(POLLOUT, timeout_ms)) {
      // A missing descriptor means a handler closed the socket during the wait, which is told
      // apart from a timeout.
      error = fd_ < 0 ? ECANCELED : ETIMEDOUT;
    } else {
      socklen_t size = sizeof error;
      // POLLOUT also comes when connecting failed; SO_ERROR holds the real result and replaces
      // EINPROGRESS, with 0 for success.
      if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    }
  }
  if (error == 0) return true;
  last_error_code_ = error;
  // Closed directly and not through Close, so a failed address fires no OnDisconnected before the
  // next one is tried.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return false;
}

bool TcpSocket::Connect(const std::string& host, int port, bool numeric_address, int timeout_ms) {
  Close();
  // The deadline is set before the lookup, so time spent there is taken from the time for
  // connecting.
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  if (OnLookup) OnLookup(*this);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = numeric_address ? AI_NUMERICHOST : 0;
  addrinfo* addresses = nullptr;
  if (host.empty() || ::getaddrinfo(host.c_str(), PortText(port).c_str(), &hints, &addresses) != 0) {
    Fail(kSocketErrorLookupFailed, "Host not found: " + host);
    return false;
  }
  if (OnConnecting) OnConnecting(*this);
  last_error_code_ = ETIMEDOUT;
  for (addrinfo* address = addresses; address; address = address->ai_next) {
    // Addresses share what is left: if the first fails after 20000 of 30000 ms, the second has at
    // most 10000.
    if (ConnectTo(*address, RemainingMs(deadline))) break;
    if (RemainingMs(deadline) == 0) break;
  }
  ::freeaddrinfo(addresses);
  if (fd_ < 0) {
    int code = SocketErrorCode(last_error_code_);
    // strerror needs the system's own number, not the code 10061 that stands for a refusal.
    std::string text = code == kSocketErrorRefused ? "Connection refused" : std::strerror(last_error_code_);
    Fail(code, text + " (" + host + ":" + PortText(port) + ")");
    return false;
  }
  if (OnConnected) OnConnected(*this);
  return true;
}

bool TcpSocket::WaitForData(int milliseconds) { return WaitForSocket(POLLIN, milliseconds); }

bool TcpSocket::WaitForWritable(int milliseconds) { return WaitForSocket(POLLOUT, milliseconds); }

size_t TcpSocket::Read(char* buffer, size_t max_bytes) {
  if (fd_ < 0) throw Fail(ENOTCONN, "Not connected.");
  // max_bytes must be above 0, since a count of 0 is read below as the peer's close.
  ssize_t count = ::recv(fd_, buffer, max_bytes, 0);
  if (count > 0) return static_cast<size_t>(count);
  if (count == 0) throw Fail(ECONNRESET, "The connection was closed by the server");
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
  int error = errno;
  throw Fail(SocketErrorCode(error), std::strerror(error));
}

void TcpSocket::Write(std::string_view bytes, int timeout_ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!bytes.empty()) {
    if (fd_ < 0) throw Fail(ENOTCONN, "Not connected.");
    // MSG_NOSIGNAL turns a write to a broken connection into an error instead of a SIGPIPE that
    // would end the process. A partial send is normal, and the loop goes on with the rest.
    ssize_t count = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count > 0) {
      bytes.remove_prefix(static_cast<size_t>(count));
      continue;
    }
    if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      int error = errno;
      throw Fail(SocketErrorCode(error), std::strerror(error));
    }
    // When a handler closed the socket during the wait, the loop goes round and reports "Not
    // connected." instead of a timeout.
    if (!WaitForSocket(POLLOUT, RemainingMs(deadline)) && fd_ >= 0)
      throw Fail(ETIMEDOUT, "The server does not accept data");
  }
}

void TcpSocket::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  // Cleared before the event, so the handler sees an unconnected socket and a nested Close returns
  // at once.
  fd_ = -1;
  if (OnDisconnected) OnDisconnected(*this);
}

}  // namespace tw
