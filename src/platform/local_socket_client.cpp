#include "platform/local_socket_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// A connected socket, or -1.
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
    pollfd ready{fd, POLLOUT, 0};
    if (::poll(&ready, 1, MillisecondsLeft(deadline)) <= 0) return false;
    ssize_t count = ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) return false;
    written += static_cast<size_t>(count);
  }
  return true;
}

}  // namespace

bool SendLocalSocketLine(const std::string& socket_path, const std::string& line, int timeout_ms) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path.empty() || socket_path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);

  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  int fd = -1;
  // A program that is still starting has not begun to listen yet.
  while ((fd = ConnectOnce(address)) < 0) {
    if (MillisecondsLeft(deadline) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(100, MillisecondsLeft(deadline))));
  }
  std::string bytes = line;
  if (bytes.empty() || bytes.back() != '\n') bytes += '\n';
  bool sent = WriteAll(fd, bytes, deadline);
  ::close(fd);
  return sent;
}

}  // namespace tw
