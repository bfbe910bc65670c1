// The connected byte stream under the mail clients' line connection: the
// plain TCP socket today, a TLS stream over that socket later. A stream may
// hold bytes it has already taken off the socket (a TLS stream decrypts whole
// records), so a reader asks the stream, never the socket, whether data is
// ready: ReceiveSome takes what is buffered before it waits.
//
// Read and Write raise TcpSocketError after the stream has reported the
// failure through its owner's error event. User-interface thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

class ByteStream {
 public:
  virtual ~ByteStream() = default;

  virtual bool Connected() const = 0;
  // Bytes the stream holds that Read returns without touching the socket.
  virtual size_t BufferedBytes() const = 0;
  // Waits at most `milliseconds` until Read has something to return (or the
  // peer's close to report); lets the event loop run while it waits.
  virtual bool WaitForData(int milliseconds) = 0;
  // Reads at most `max_bytes` of what is ready; 0 when nothing is yet.
  virtual size_t Read(char* buffer, size_t max_bytes) = 0;
  // Writes every byte within `timeout_ms`.
  virtual void Write(std::string_view bytes, int timeout_ms) = 0;
  virtual void Close() = 0;

  // Appends at most `max_bytes` to `into`, waiting until some arrive; false
  // when nothing came before `deadline`. Buffered bytes are taken at once.
  bool ReceiveSome(std::string& into, size_t max_bytes, std::chrono::steady_clock::time_point deadline);
};

}  // namespace tw
