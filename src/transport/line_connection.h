// The one connection under the POP3 and SMTP clients: a line protocol over a
// ByteStream (the plain TCP socket, or a TLS stream over it). It connects
// with a time limit, writes commands, reads one reply line or the data of a
// multi-line reply with a size cap, and tells its owner what it sent, with
// secrets such as a password replaced by what the communication log may
// show. It holds the texts both clients give for a reply that does not come,
// is too long, or does not follow the protocol.
//
// Its owner (one client) hears the socket's events through ConnectionEvents;
// a broken connection is reported there first and then raises TcpSocketError
// out of the read or write that met it. One connection object serves one
// client for its whole life; Open starts each new connection afresh.
// User-interface thread only: every wait lets the event loop run.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"
#include "platform/tcp_socket.h"
#include "platform/tls_stream.h"
#include "transport/multiline_reply.h"

namespace tw {

inline constexpr const char* kReplyTimeoutText = "A timeout has occured.";
inline constexpr const char* kReplyTooLongText = "The server sent a reply line that is too long.";
inline constexpr const char* kReplyTooSlowText =
    "The server sent its reply too slowly; the connection was closed.";
inline constexpr const char* kReplyNotProtocolText = "The server sent a reply that does not follow the protocol.";

class ConnectionEvents {
 public:
  virtual void ConnectionLookup(TcpSocket& socket) = 0;
  virtual void ConnectionOpened() = 0;
  virtual void ConnectionClosed() = 0;
  virtual void ConnectionFailed(int code, const std::string& text) = 0;
  // A command went out; `shown` is the text the log may show of it.
  virtual void ConnectionSent(const std::string& shown) = 0;

 protected:
  ~ConnectionEvents() = default;
};

enum class ReadOutcome {
  kDone,
  kTimedOut,  // nothing came in time
  kTooLong,   // a line, or the data of a multi-line reply, exceeds its cap
  kTooManyLines,  // a multi-line reply passed its collector's line cap
  kTooSlow,   // a multi-line reply came in too slowly as a whole
};

class LineConnection {
 public:
  using Clock = std::chrono::steady_clock;
  // Sees each piece of a multi-line reply as it is taken (at most
  // kPieceBytes) and the byte count of the data so far.
  using PieceHandler = std::function<void(const std::string& piece, uint64_t total_bytes)>;

  // Pieces of a multi-line reply are handed on in this size, so progress
  // events keep one rhythm whatever the socket delivers at once.
  static constexpr size_t kPieceBytes = 1024;
  // What one read from the stream may take; pieces are handed on smaller.
  static constexpr size_t kReceiveBytes = 64 * 1024;
  // RFC 1939 and RFC 5321 allow 512 bytes for a reply line; anything far
  // past that is not a mail server talking.
  static constexpr size_t kMaxLineBytes = 64 * 1024;
  // The slowest average rate a multi-line reply may arrive at, past its
  // first reply time-out.
  static constexpr uint64_t kMinBytesPerSecond = 1024;

  explicit LineConnection(ConnectionEvents& events) : events_(events) {}
  ~LineConnection();
  LineConnection(const LineConnection&) = delete;
  LineConnection& operator=(const LineConnection&) = delete;

  // A fresh socket for the next Open, for the owner's connecting event.
  TcpSocket& NewSocket();
  // Connects the socket of NewSocket; on failure the socket has reported
  // the error and false is returned.
  bool Open(const std::string& host, int port, bool numeric_address, int timeout_ms);
  bool Connected() const { return stream_ && stream_->Connected(); }

  // Secures the open connection with TLS (right after Open, or after the
  // server agreed to STARTTLS). Whatever the server sent before is dropped
  // unread: bytes that came in clear text must never pass for a reply that
  // came through TLS. False when the handshake or the certificate failed;
  // the error has been reported and the connection is closed.
  bool StartTls(const std::string& host, int timeout_ms, const UnverifiedCertificateHandler& on_unverified);
  bool Secured() const { return Connected() && stream_ == tls_.get(); }

  // Lets window events run, drops unread bytes (without pipelining they
  // belong to no reply to come) and writes `text`; the log is told `shown`.
  void Send(const std::string& text, int timeout_ms) { Send(text, text, timeout_ms); }
  void Send(const std::string& text, const std::string& shown, int timeout_ms);
  // Writes `data` (which the log is not told of, a message's last bytes)
  // and then `commands` in one write, keeping unread bytes: with pipelining
  // they belong to replies of commands sent before, still to be read in
  // order. The log is told of each command.
  void SendAhead(const std::vector<std::string>& commands, int timeout_ms, std::string_view data = {});
  // Writes bytes that the log is not told of (a message's data).
  void WriteData(std::string_view bytes, int timeout_ms);

  // One line with its line end as received (CR LF or a lone LF).
  ReadOutcome ReadLine(std::string& line, Clock::time_point deadline);
  // The data after a multi-line reply's status line up to its terminating
  // "." line, into `collector`. Each piece must come within
  // `reply_timeout_ms`, and the whole within `reply_timeout_ms` plus one
  // second for every kMinBytesPerSecond bytes received: a server that
  // trickles a byte now and then cannot hold the client for ever. The data
  // may not pass `max_bytes` nor the collector's line cap.
  ReadOutcome ReadMultiline(MultilineReplyCollector& collector, uint64_t max_bytes, int reply_timeout_ms,
                            const PieceHandler& on_piece);

  // Drops unread bytes and closes the connection (the owner hears of it).
  void Close();

 private:
  // Appends what arrives before `deadline` to the pending bytes; false when nothing came.
  bool Receive(Clock::time_point deadline);
  size_t PendingSize() const { return pending_.size() - pending_start_; }
  void Consume(size_t count);
  ByteStream& Stream();

  ConnectionEvents& events_;
  std::unique_ptr<TcpSocket> socket_;
  std::unique_ptr<TlsStream> tls_;  // over socket_, once secured
  // What the clients read and write: the socket itself, or the TLS stream
  // over it.
  ByteStream* stream_ = nullptr;
  // Bytes received and not yet handed out start at pending_start_, so taking
  // a piece never moves the rest.
  std::string pending_;
  size_t pending_start_ = 0;
  size_t line_scan_from_ = 0;
};

}  // namespace tw
