// The TCP client socket under the POP3 and SMTP clients: connect to a host
// name or a numeric address, wait for data with a time limit, read and write.
// Every wait runs in short steps that let CurrentEventLoop() deliver pending
// events, so a window stays responsive while the network is slow. Errors carry
// the codes the clients report: 10061 for a refused connection, 11001 for a
// failed host lookup, and the system's errno otherwise. One socket serves one
// connection; it is used from the user-interface thread only. It is the
// plain ByteStream under the mail clients: nothing is buffered inside it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/byte_stream.h"

struct addrinfo;

namespace tw {

inline constexpr int kSocketErrorRefused = 10061;
inline constexpr int kSocketErrorLookupFailed = 11001;

// Raised by Read and Write after the error has been reported through OnError.
class TcpSocketError : public std::runtime_error {
 public:
  TcpSocketError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

class TcpSocket : public ByteStream {
 public:
  TcpSocket() = default;
  ~TcpSocket() override;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Events, fired in this order during a connection's life.
  std::function<void(TcpSocket&)> OnLookup;
  std::function<void(TcpSocket&)> OnConnecting;
  std::function<void(TcpSocket&)> OnConnected;
  std::function<void(TcpSocket&)> OnDisconnected;
  std::function<void(TcpSocket&, int code, const std::string& text)> OnError;

  // Connects within `timeout_ms`; a numeric address is never looked up.
  // On failure OnError has been fired and false is returned.
  bool Connect(const std::string& host, int port, bool numeric_address, int timeout_ms = 30000);
  bool Connected() const override { return fd_ >= 0; }
  size_t BufferedBytes() const override { return 0; }

  // Waits at most `milliseconds` until data (or the peer's close) is ready to
  // be read; lets the event loop run every 50 ms while it waits.
  bool WaitForData(int milliseconds) override;
  // Reads at most `max_bytes` of what is ready; returns the count, 0 when
  // nothing is ready yet. Throws TcpSocketError when the peer has closed the
  // connection or it broke.
  size_t Read(char* buffer, size_t max_bytes) override;
  // Writes every byte within `timeout_ms`; throws TcpSocketError on failure.
  void Write(std::string_view bytes, int timeout_ms) override;
  // Closes the connection; fires OnDisconnected when it was open.
  void Close() override;

  int LastErrorCode() const { return last_error_code_; }
  const std::string& LastErrorText() const { return last_error_text_; }

  // For a stream layered on this socket (TLS): the descriptor it reads and
  // writes through, a wait until a write can proceed, and the one way to
  // report a failure, so that the owner hears of every failure through
  // OnError. Abort closes the socket and returns what to throw.
  int Handle() const { return fd_; }
  bool WaitForWritable(int milliseconds);
  TcpSocketError Abort(int code, const std::string& text) { return Fail(code, text); }

 private:
  // Reports the error, closes the socket and returns what Read/Write throw.
  TcpSocketError Fail(int code, const std::string& text);
  bool WaitForSocket(short events, int milliseconds);
  bool ConnectTo(const ::addrinfo& address, int timeout_ms);

  int fd_ = -1;
  int last_error_code_ = 0;
  std::string last_error_text_;
};

// A system error number as the code a client reports.
int SocketErrorCode(int system_error);

}  // namespace tw
