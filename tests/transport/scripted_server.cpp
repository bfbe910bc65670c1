/*
 * Plays the server side of a mail conversation on a loopback port, so that a test can run a client
 * against fixed replies. The ScriptedServer constructor opens the port and starts one thread,
 * which accepts one connection per script, in order, and hands the script a ScriptedConnection to
 * read and write. The lines a connection has read join the server's list when its script returns.
 * ReceivedLines joins the thread before it reads that list, so it needs no lock but blocks until
 * the scripts are done.
 */
#include "transport/scripted_server.h"

#include <arpa/inet.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "transport/test_certificates.h"

namespace tw::testing {
namespace {

// The zeroed address asks for port 0, which lets the system pick a free port; getsockname then
// reads it back in network byte order.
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

// A hang-up or socket error also counts as readable, and the read that follows reports it. A
// timeout and a failed poll both give false.
bool WaitReadable(int fd, int timeout_ms) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, timeout_ms) > 0;
}

}  // namespace

ScriptedConnection::~ScriptedConnection() {
  if (tls_) SSL_free(tls_);
  if (tls_context_) SSL_CTX_free(tls_context_);
}

bool ScriptedConnection::StartTls(const TestCertificate& certificate) {
  // SSL_write writes with write(): a client that hung up must not end the
  // test program with SIGPIPE. Blocked for this server thread only.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  tls_context_ = SSL_CTX_new(TLS_server_method());
  BIO* certificate_bio = BIO_new_mem_buf(certificate.certificate_pem.data(), -1);
  BIO* key_bio = BIO_new_mem_buf(certificate.key_pem.data(), -1);
  X509* x509 = PEM_read_bio_X509(certificate_bio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
  bool loaded = SSL_CTX_use_certificate(tls_context_, x509) == 1 && SSL_CTX_use_PrivateKey(tls_context_, key) == 1;
  X509_free(x509);
  EVP_PKEY_free(key);
  BIO_free(certificate_bio);
  BIO_free(key_bio);
  if (!loaded) return false;
  // A client that never answers must not hold the server thread for ever.
  timeval limit{10, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  tls_ = SSL_new(tls_context_);
  SSL_set_fd(tls_, fd_);
  // A failed handshake marks the connection closed, which keeps Send from writing to the
  // unfinished session.
  if (SSL_accept(tls_) != 1) {
    closed_ = true;
    return false;
  }
  return true;
}

// One call may write only part of the bytes, so the rest goes out in further rounds. A failure is
// not reported, only remembered in closed_.
void ScriptedConnection::Send(std::string_view bytes) {
  while (!bytes.empty() && !closed_) {
    ssize_t count = tls_ ? SSL_write(tls_, bytes.data(), static_cast<int>(bytes.size()))
                         : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count <= 0) {
      closed_ = true;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(count));
  }
}

// An empty result means a blank line or a closed connection; callers tell them apart with
// Closed(). The timeout covers the whole line, however many chunks it takes, and running out of
// time marks the connection closed as well.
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
    // Bytes already decrypted sit inside the TLS session, where poll cannot see them; waiting on
    // the socket could then stall with data at hand.
    bool ready = tls_ && SSL_pending(tls_) > 0;
    if (closed_ || left.count() <= 0 || (!ready && !WaitReadable(fd_, static_cast<int>(left.count()))) ||
        (count = tls_ ? SSL_read(tls_, chunk, sizeof chunk) : ::recv(fd_, chunk, sizeof chunk, 0)) <= 0) {
      closed_ = true;
      return "";
    }
    buffer_.append(chunk, static_cast<size_t>(count));
  }
}

// True does not promise a whole line: part of one, or a hang-up, is enough.
bool ScriptedConnection::InputWaiting(int wait_ms) {
  if (!buffer_.empty() || (tls_ && SSL_pending(tls_) > 0)) return true;
  return !closed_ && WaitReadable(fd_, wait_ms);
}

// Ends even when the client stays silent, because ReadLine sets closed_ when its time runs out.
// Lines that still arrive are recorded.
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

void ScriptedConnection::EndSending() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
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

ScriptedServer::ScriptedServer(Script script) : ScriptedServer(std::vector<Script>{std::move(script)}) {}

ScriptedServer::ScriptedServer(std::vector<Script> scripts) {
  // Listening begins before the thread starts, so a client can connect as soon as the constructor
  // returns.
  listen_fd_ = ListenOnLoopback(port_);
  thread_ = std::thread([this, scripts = std::move(scripts)] {
    for (const Script& script : scripts) Run(script);
  });
}

ScriptedServer::~ScriptedServer() {
  // The thread still uses the listening socket, so it has to end first. That can take up to 20
  // seconds for each script that no client came for.
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) ::close(listen_fd_);
}

void ScriptedServer::Run(const Script& script) {
  if (!WaitReadable(listen_fd_, 20000)) return;
  int fd = ::accept(listen_fd_, nullptr, nullptr);
  if (fd < 0) return;
  ScriptedConnection connection(fd);
  script(connection);
  std::vector<std::string> lines = connection.Lines();
  received_.insert(received_.end(), lines.begin(), lines.end());
  connection.Close();
}

std::vector<std::string> ScriptedServer::ReceivedLines() {
  if (thread_.joinable()) thread_.join();
  return received_;
}

// Nothing here accepts, but the system completes the connection from the backlog, so a client
// connects and then hears nothing.
SilentListener::SilentListener() { fd_ = ListenOnLoopback(port_); }
SilentListener::~SilentListener() { ::close(fd_); }

// The refusal answers a recipient whose address begins with "refused" and a message with a line
// REFUSE-DATA. The message is refused only after its final dot, since until then the client is
// still sending.
ScriptedServer::Script WillingSmtpServer(std::string refusal, std::function<void()> before_data_reply,
                                         bool pipelining) {
  return [refusal, before_data_reply, pipelining](ScriptedConnection& connection) {
    connection.Send("220 test ESMTP\r\n");
    for (;;) {
      std::string line = connection.ReadLine();
      if (connection.Closed()) return;
      if (line == "DATA") {
        connection.Send("354 go ahead\r\n");
        bool refused = false;
        for (std::string data = connection.ReadLine(); !connection.Closed() && data != ".";
             data = connection.ReadLine())
          refused = refused || data == "REFUSE-DATA";
        if (before_data_reply) before_data_reply();
        connection.Send(refused ? refusal + "\r\n" : "250 queued\r\n");
      } else if (pipelining && line.rfind("EHLO ", 0) == 0) {
        connection.Send("250-test\r\n250 PIPELINING\r\n");
      } else if (line.rfind("RCPT TO:<refused", 0) == 0) {
        connection.Send(refusal + "\r\n");
      } else if (line == "QUIT") {
        connection.Send("221 bye\r\n");
        return;
      } else {
        connection.Send("250 ok\r\n");
      }
    }
  };
}

// The port was free a moment ago, so a connection to it is refused unless another program takes it
// meanwhile.
int ClosedPort() {
  int port = 0;
  int fd = ListenOnLoopback(port);
  ::close(fd);
  return port;
}

ScriptedServer::Script OneMessagePerConnectionServer(bool pipelining, bool hang_up,
                                                     std::function<void(ScriptedConnection&)> after_data_reply) {
  return [pipelining, hang_up, after_data_reply](ScriptedConnection& connection) {
    connection.Send("220 test ESMTP\r\n");
    for (;;) {
      std::string line = connection.ReadLine();
      if (connection.Closed()) return;
      if (line.rfind("EHLO ", 0) == 0) {
        connection.Send(pipelining ? "250-test\r\n250 PIPELINING\r\n" : "250 test\r\n");
      } else if (line == "DATA") {
        connection.Send("354 go ahead\r\n");
        while (!connection.Closed() && connection.ReadLine() != ".") {
        }
        connection.Send("250 queued\r\n");
        if (after_data_reply) after_data_reply(connection);
        // Without hang_up the server reads on without answering until RSET, and sends 421 in place
        // of the usual reply.
        if (!hang_up) {
          while (!connection.Closed() && connection.ReadLine() != "RSET") {
          }
          connection.Send("421 4.7.0 Too many messages, closing connection\r\n");
        }
        // Closing with unread input could reset the connection and lose the last reply, so only
        // the sending side ends here and the client is read until it closes or falls silent.
        connection.EndSending();
        connection.WaitForClose();
        return;
      } else if (line == "QUIT") {
        connection.Send("221 bye\r\n");
        return;
      } else {
        connection.Send("250 ok\r\n");
      }
    }
  };
}

}  // namespace tw::testing
