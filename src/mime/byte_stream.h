// DataStream, the small stream interface under the base64 streams: bytes in, bytes out,
// and a seek that reports the position. MemoryByteStream keeps everything in
// a std::string (zero bytes included); it is what attachment data lives in.
// Not thread-safe; a stream belongs to the code that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tw {

enum class SeekOrigin { kBeginning, kCurrent, kEnd };

class DataStream {
 public:
  virtual ~DataStream() = default;
  // Returns the number of bytes read (0 at the end).
  virtual size_t Read(char* buffer, size_t count) = 0;
  // Returns the number of bytes taken.
  virtual size_t Write(const char* data, size_t count) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;

  size_t Write(const std::string& data) { return Write(data.data(), data.size()); }
};

class MemoryByteStream : public DataStream {
 public:
  MemoryByteStream() = default;
  explicit MemoryByteStream(std::string bytes) : bytes_(std::move(bytes)) {}

  size_t Read(char* buffer, size_t count) override;
  size_t Write(const char* data, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  using DataStream::Write;

  const std::string& Bytes() const { return bytes_; }
  std::string& Bytes() { return bytes_; }
  size_t Size() const { return bytes_.size(); }
  int64_t Position() const { return static_cast<int64_t>(position_); }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

}  // namespace tw
