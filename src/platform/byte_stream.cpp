#include "platform/byte_stream.h"

namespace tw {
namespace {

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool ByteStream::ReceiveSome(std::string& into, size_t max_bytes, std::chrono::steady_clock::time_point deadline) {
  // Bytes already inside the stream never wait for the socket: a TLS record
  // may hold the whole reply while the socket stays silent.
  bool first_try = true;
  while (first_try || RemainingMs(deadline) > 0) {
    bool ready = (first_try && BufferedBytes() > 0) || WaitForData(RemainingMs(deadline));
    first_try = false;
    // A closed stream is read at once: the read reports the broken connection.
    if (!ready && Connected()) continue;
    size_t old_size = into.size();
    into.resize(old_size + max_bytes);
    size_t count = 0;
    try {
      count = Read(into.data() + old_size, max_bytes);
    } catch (...) {
      into.resize(old_size);
      throw;
    }
    into.resize(old_size + count);
    if (count > 0) return true;
  }
  return false;
}

}  // namespace tw
