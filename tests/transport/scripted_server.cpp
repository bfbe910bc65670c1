#include "transport/scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tw::testing {
namespace {

int ListenOnLoopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return fd;
}

bool WaitReadable(int fd, int timeout_ms) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, timeout_ms) > 0;
}

}  // namespace

void ScriptedConnection::Send(std::string_view bytes) {
  while (!bytes.empty() && !closed_) {
    ssize_t count = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count <= 0) {
      closed_ = true;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(count));
  }
}

std::string ScriptedConnection::ReadLine(int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    char chunk[4096];
    ssize_t count = 0;
    if (closed_ || left.count() <= 0 || !WaitReadable(fd_, static_cast<int>(left.count())) ||
        (count = ::recv(fd_, chunk, sizeof chunk, 0)) <= 0) {
      closed_ = true;
      return "";
    }
    buffer_.append(chunk, static_cast<size_t>(count));
  }
}

void ScriptedConnection::WaitForClose(int timeout_ms) {
  while (!closed_) ReadLine(timeout_ms);
}

void ScriptedConnection::AnswerQuit(std::string_view reply) {
  while (!closed_) {
    if (ReadLine() != "QUIT") continue;
    Send(reply);
    return;
  }
}

void ScriptedConnection::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  closed_ = true;
}

std::vector<std::string> ScriptedConnection::Lines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

ScriptedServer::ScriptedServer(Script script) {
  listen_fd_ = ListenOnLoopback(port_);
  thread_ = std::thread([this, script = std::move(script)] { Run(script); });
}

ScriptedServer::~ScriptedServer() {
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) ::close(listen_fd_);
}

void ScriptedServer::Run(Script script) {
  if (!WaitReadable(listen_fd_, 20000)) return;
  int fd = ::accept(listen_fd_, nullptr, nullptr);
  if (fd < 0) return;
  ScriptedConnection connection(fd);
  script(connection);
  received_ = connection.Lines();
  connection.Close();
}

std::vector<std::string> ScriptedServer::ReceivedLines() {
  if (thread_.joinable()) thread_.join();
  return received_;
}

SilentListener::SilentListener() { fd_ = ListenOnLoopback(port_); }
SilentListener::~SilentListener() { ::close(fd_); }

int ClosedPort() {
  int port = 0;
  int fd = ListenOnLoopback(port);
  ::close(fd);
  return port;
}

}  // namespace tw::testing
