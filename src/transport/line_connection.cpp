/*
 * Carries a line protocol over a socket that may change to TLS midway. NewSocket sets up the
 * socket and its event handlers, Open connects it, and StartTls puts a TLS stream over it; reads
 * and writes go through `stream_`, which points at whichever of the two is in use. Received bytes
 * gather in `pending_`, from which ReadLine and ReadMultiline take what belongs to their reply and
 * leave the rest for the next read.
 */
#include "transport/line_connection.h"

#include <algorithm>

#include "mime/mime_error.h"
#include "platform/event_loop.h"

namespace tw {
namespace {

void DetachEvents(TcpSocket& socket) {
  socket.OnLookup = nullptr;
  socket.OnConnected = nullptr;
  socket.OnDisconnected = nullptr;
  socket.OnError = nullptr;
}

}  // namespace

LineConnection::~LineConnection() {
  // No events from a destructor: the owner is going away.
  if (socket_) DetachEvents(*socket_);
}

TcpSocket& LineConnection::NewSocket() {
  // The handlers of the new socket capture `this`, as did those of the old one. Detaching first
  // keeps the old socket from reporting a close to the owner while it is replaced. The TLS stream
  // is released next because it refers to the old socket.
  if (socket_) DetachEvents(*socket_);
  tls_.reset();
  socket_ = std::make_unique<TcpSocket>();
  stream_ = socket_.get();
  pending_.clear();
  pending_start_ = line_scan_from_ = 0;
  socket_->OnLookup = [this](TcpSocket& socket) { events_.ConnectionLookup(socket); };
  socket_->OnConnected = [this](TcpSocket&) { events_.ConnectionOpened(); };
  socket_->OnDisconnected = [this](TcpSocket&) { events_.ConnectionClosed(); };
  socket_->OnError = [this](TcpSocket&, int code, const std::string& text) {
    pending_.clear();
    pending_start_ = line_scan_from_ = 0;
    events_.ConnectionFailed(code, text);
  };
  return *socket_;
}

bool LineConnection::Open(const std::string& host, int port, bool numeric_address, int timeout_ms) {
  if (!socket_) NewSocket();
  return socket_->Connect(host, port, numeric_address, timeout_ms);
}

bool LineConnection::StartTls(const std::string& host, int timeout_ms,
                              const UnverifiedCertificateHandler& on_unverified) {
  if (!socket_ || !socket_->Connected()) return false;
  pending_.clear();
  pending_start_ = line_scan_from_ = 0;
  tls_ = std::make_unique<TlsStream>(*socket_);
  if (!tls_->Handshake(host, timeout_ms, on_unverified)) return false;
  // Switched only after the handshake succeeded, so Secured() stays false and no command goes
  // through a half-made TLS stream.
  stream_ = tls_.get();
  return true;
}

ByteStream& LineConnection::Stream() {
  if (!stream_) throw MimeError("Not connected.");
  return *stream_;
}

void LineConnection::Send(const std::string& text, const std::string& shown, int timeout_ms) {
  // Events run before the stream is fetched, since a handler may close or replace the connection;
  // Stream() then sees the state they left.
  CurrentEventLoop().ProcessPendingEvents();
  ByteStream& stream = Stream();
  pending_.clear();
  pending_start_ = line_scan_from_ = 0;
  stream.Write(text, timeout_ms);
  events_.ConnectionSent(shown);
}

void LineConnection::SendAhead(const std::vector<std::string>& commands, int timeout_ms, std::string_view data) {
  CurrentEventLoop().ProcessPendingEvents();
  ByteStream& stream = Stream();
  std::string text(data);
  for (const std::string& command : commands) text += command;
  stream.Write(text, timeout_ms);
  for (const std::string& command : commands) events_.ConnectionSent(command);
}

void LineConnection::WriteData(std::string_view bytes, int timeout_ms) { Stream().Write(bytes, timeout_ms); }

bool LineConnection::Receive(Clock::time_point deadline) {
  ByteStream& stream = Stream();
  // Compact before the buffer grows: what was handed out is dead weight.
  if (pending_start_ > 0 && pending_start_ >= pending_.size() / 2) {
    pending_.erase(0, pending_start_);
    pending_start_ = 0;
  }
  CurrentEventLoop().ProcessPendingEvents();
  return stream.ReceiveSome(pending_, kReceiveBytes, deadline);
}

void LineConnection::Consume(size_t count) {
  pending_start_ += count;
  // `line_scan_from_` counts from `pending_start_`, so it must go back to 0 whenever the start
  // moves.
  line_scan_from_ = 0;
  if (pending_start_ >= pending_.size()) {
    pending_.clear();
    pending_start_ = 0;
  }
}

ReadOutcome LineConnection::ReadLine(std::string& line, Clock::time_point deadline) {
  for (;;) {
    size_t end = pending_.find('\n', pending_start_ + line_scan_from_);
    if (end != std::string::npos) {
      size_t size = end + 1 - pending_start_;
      line.assign(pending_, pending_start_, size);
      Consume(size);
      return ReadOutcome::kDone;
    }
    // The bytes searched so far hold no line end, so the next search starts behind them. After a
    // time-out they stay pending, and a later call picks up the same line.
    line_scan_from_ = PendingSize();
    if (PendingSize() > kMaxLineBytes) return ReadOutcome::kTooLong;
    if (!Receive(deadline)) return ReadOutcome::kTimedOut;
  }
}

ReadOutcome LineConnection::ReadMultiline(MultilineReplyCollector& collector, uint64_t max_bytes,
                                          int reply_timeout_ms, const PieceHandler& on_piece) {
  const auto timeout = std::chrono::milliseconds(reply_timeout_ms);
  const Clock::time_point start = Clock::now();
  uint64_t total = 0;
  std::string piece;
  while (!collector.Finished()) {
    CurrentEventLoop().ProcessPendingEvents();
    // The allowance grows with the data: with a time-out of 30 seconds and 61440 bytes received,
    // the whole may take 30 + 60 = 90 seconds from the start.
    Clock::time_point whole_deadline = start + timeout + std::chrono::seconds(total / kMinBytesPerSecond);
    if (Clock::now() >= whole_deadline) return ReadOutcome::kTooSlow;
    if (PendingSize() == 0) {
      Clock::time_point piece_deadline = Clock::now() + timeout;
      // The wait ends at the nearer deadline, and which one that was decides between kTooSlow and
      // kTimedOut.
      bool whole_first = whole_deadline < piece_deadline;
      if (!Receive(whole_first ? whole_deadline : piece_deadline))
        return whole_first ? ReadOutcome::kTooSlow : ReadOutcome::kTimedOut;
    }
    size_t size = std::min(kPieceBytes, PendingSize());
    // `used` is less than `size` when the terminating line ends inside the piece. Only the used
    // bytes are consumed, so the start of a following pipelined reply stays pending.
    size_t used = collector.Add(std::string_view(pending_).substr(pending_start_, size));
    piece.assign(pending_, pending_start_, used);
    Consume(used);
    total += used;
    if (on_piece) on_piece(piece, total);
    if (total > max_bytes) return ReadOutcome::kTooLong;
    if (collector.OverLineCap()) return ReadOutcome::kTooManyLines;
  }
  return ReadOutcome::kDone;
}

void LineConnection::Close() {
  pending_.clear();
  pending_start_ = line_scan_from_ = 0;
  if (stream_) stream_->Close();
}

}  // namespace tw
