// ByteStream::ReceiveSome: bytes a stream already holds (as a TLS stream
// holds a decrypted record) are taken at once, without waiting on a socket
// that will stay silent.
#include "platform/byte_stream.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tw {
namespace {

// A stream whose socket never becomes readable, holding `held` inside.
class HoldingStream : public ByteStream {
 public:
  explicit HoldingStream(std::string held) : held_(std::move(held)) {}
  bool Connected() const override { return true; }
  size_t BufferedBytes() const override { return held_.size(); }
  bool WaitForData(int) override {
    ++socket_waits;
    return false;
  }
  size_t Read(char* buffer, size_t max_bytes) override {
    size_t count = std::min(max_bytes, held_.size());
    held_.copy(buffer, count);
    held_.erase(0, count);
    return count;
  }
  void Write(std::string_view, int) override {}
  void Close() override {}

  int socket_waits = 0;

 private:
  std::string held_;
};

TEST(ByteStreamTest, BufferedBytesAreTakenBeforeWaitingOnTheSocket) {
  HoldingStream stream("+OK ready\r\n");
  std::string into;
  // A deadline already past: only bytes held inside can be returned.
  EXPECT_TRUE(stream.ReceiveSome(into, 4, std::chrono::steady_clock::now()));
  EXPECT_EQ(into, "+OK ");
  EXPECT_TRUE(stream.ReceiveSome(into, 1024, std::chrono::steady_clock::now()));
  EXPECT_EQ(into, "+OK ready\r\n");
  EXPECT_EQ(stream.socket_waits, 0);
  EXPECT_FALSE(stream.ReceiveSome(into, 1024, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
  EXPECT_GT(stream.socket_waits, 0);
}

}  // namespace
}  // namespace tw
