// A one-connection TCP server on 127.0.0.1 that plays a scripted conversation
// in a thread of its own, for protocol cases a real server will not produce:
// replies split at chosen places, garbage, silence, a closed connection. The
// script gets the accepted connection; every line the client sent is kept.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct ssl_ctx_st;
struct ssl_st;

namespace tw::testing {

struct TestCertificate;

class ScriptedConnection {
 public:
  explicit ScriptedConnection(int fd) : fd_(fd) {}
  ~ScriptedConnection();
  // Plays the server's half of a TLS handshake with `certificate`; from
  // then on Send and ReadLine go through TLS. False when it failed.
  bool StartTls(const TestCertificate& certificate);
  void Send(std::string_view bytes);
  // One line without its line end; "" with Closed() set when the client
  // closed or nothing came within `timeout_ms`.
  std::string ReadLine(int timeout_ms = 5000);
  // True when more of the client's bytes are here already or come within
  // `wait_ms`: the client sent on without waiting for the reply.
  bool InputWaiting(int wait_ms);
  // Waits until the client closes the connection (at most `timeout_ms`).
  void WaitForClose(int timeout_ms = 10000);
  // Reads lines until the client sends QUIT, then answers with `reply`.
  void AnswerQuit(std::string_view reply);
  // Ends the server's side of the stream: the client reads everything sent
  // so far and then the end, while what it still sends is read (a close
  // with unread input would reset the connection and could drop the
  // client's unread replies).
  void EndSending();
  void Close();
  bool Closed() const { return closed_; }
  std::vector<std::string> Lines();

 private:
  int fd_;
  ssl_ctx_st* tls_context_ = nullptr;
  ssl_st* tls_ = nullptr;
  bool closed_ = false;
  std::string buffer_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class ScriptedServer {
 public:
  using Script = std::function<void(ScriptedConnection&)>;
  explicit ScriptedServer(Script script);
  // One script per connection, taken one after the other.
  explicit ScriptedServer(std::vector<Script> scripts);
  ~ScriptedServer();

  int Port() const { return port_; }
  // Joins the server thread and returns the lines the client sent, over
  // every connection.
  std::vector<std::string> ReceivedLines();

 private:
  void Run(const Script& script);

  int listen_fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::vector<std::string> received_;
};

// An SMTP server that takes every message on its connection until QUIT;
// a recipient whose address begins with "refused", and a message with a
// line "REFUSE-DATA", get `refusal`. `before_data_reply`, when set, runs
// after each message's final dot and before its reply (to hold the client
// inside its wait). With `pipelining` its EHLO lists PIPELINING.
ScriptedServer::Script WillingSmtpServer(std::string refusal = "550 5.1.1 Recipient address rejected",
                                         std::function<void()> before_data_reply = nullptr,
                                         bool pipelining = false);

// An SMTP server that takes one message per connection, as servers with a
// limit of messages per connection do: after the 250 to the message's data
// (and `after_data_reply`, when set) it answers RSET with 421 and closes,
// or with `hang_up` closes without a word. With `pipelining` its EHLO lists
// PIPELINING.
ScriptedServer::Script OneMessagePerConnectionServer(
    bool pipelining, bool hang_up, std::function<void(ScriptedConnection&)> after_data_reply = nullptr);

// A port on 127.0.0.1 where nothing listens.
int ClosedPort();

// A port on 127.0.0.1 that takes connections (the system completes them)
// but whose server never accepts them and never says a word.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace tw::testing
