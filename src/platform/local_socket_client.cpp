/*
 * Sends a text to a Unix stream socket under one deadline that covers connecting and writing
 * alike. Connecting is tried again until it succeeds or the time is up; the text then goes out in
 * non-blocking pieces, with poll filling the waits between them.
 */
#include "platform/local_socket_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>
#include <thread>

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Opens a fresh socket for each try and closes it on failure, so -1 leaves nothing open.
int ConnectOnce(const sockaddr_un& address) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  ::close(fd);
  return -1;
}

bool WriteAll(int fd, const std::string& bytes, Clock::time_point deadline) {
  size_t written = 0;
  while (written < bytes.size()) {
    // MSG_NOSIGNAL makes a vanished peer an error here instead of a SIGPIPE that would end the
    // process.
    ssize_t sent = ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      written += static_cast<size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd wait{fd, POLLOUT, 0};
      int remaining = RemainingMs(deadline);
      if (remaining == 0 || ::poll(&wait, 1, remaining) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace

bool SendLocalSocketLine(const std::string& socket_path, const std::string& line, int timeout_ms) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for its terminating zero, which the copy below includes.
  if (socket_path.empty() || socket_path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  int fd = ConnectOnce(address);
  while (fd < 0) {
    // Tested after the first try, so even a timeout of 0 gets one attempt.
    if (RemainingMs(deadline) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(100, RemainingMs(deadline))));
    fd = ConnectOnce(address);
  }
  bool written = WriteAll(fd, line, deadline);
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
  return written;
}

}  // namespace tw
