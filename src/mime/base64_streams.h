// Base64 (RFC 2045) as two write-only streams over a target stream. The
// encoder writes lines of exactly 76 characters separated by CR LF and adds
// the final group with its pad characters when it is destroyed (or Finish is
// called). The decoder skips CR and LF, keeps an incomplete group for the
// next write and turns stray characters into meaningless bytes instead of
// stopping, so damaged input still decodes as far as it goes. Neither stream
// owns its target.
#pragma once

#include <cstdint>
#include <string>

#include "mime/byte_stream.h"

namespace tw {

class TBase64EncodingStream : public DataStream {
 public:
  explicit TBase64EncodingStream(DataStream& target) : target_(target) {}
  ~TBase64EncodingStream() override;
  TBase64EncodingStream(const TBase64EncodingStream&) = delete;
  TBase64EncodingStream& operator=(const TBase64EncodingStream&) = delete;

  size_t Write(const char* data, size_t count) override;
  using DataStream::Write;
  // Always raises MimeError "Invalid stream operation".
  size_t Read(char* buffer, size_t count) override;
  // Only asking for the current position works (it returns the number of
  // characters written, line breaks not counted); anything else raises.
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  // Writes the final group now; the destructor then writes nothing more.
  void Finish();

  int64_t CharactersWritten() const { return characters_written_; }

 private:
  void EncodeBlock(const unsigned char* in, size_t count);
  void AppendGroup(const unsigned char* group);

  DataStream& target_;
  std::string scratch_;  // the characters of one block, reused
  char* cursor_ = nullptr;  // where the next character goes in scratch_
  unsigned char pending_[2] = {0, 0};
  int pending_count_ = 0;
  int64_t input_total_ = 0;
  int64_t characters_written_ = 0;
  bool finished_ = false;
};

class TBase64DecodingStream : public DataStream {
 public:
  explicit TBase64DecodingStream(DataStream& target) : target_(target) {}
  TBase64DecodingStream(const TBase64DecodingStream&) = delete;
  TBase64DecodingStream& operator=(const TBase64DecodingStream&) = delete;

  // Returns the number of bytes written to the target during this call.
  size_t Write(const char* data, size_t count) override;
  using DataStream::Write;
  // Both always raise MimeError "Invalid stream operation".
  size_t Read(char* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;

 private:
  size_t DecodeBlock(const unsigned char* in, size_t count);

  DataStream& target_;
  std::string scratch_;  // the bytes of one block, reused
  char group_[4] = {0, 0, 0, 0};
  int group_count_ = 0;
};

// Whole-text helpers over the streams. EncodeBase64 gives the encoder's
// output (76-character lines joined by CR LF, pad included); DecodeBase64
// gives what one write to a decoding stream produces (an incomplete last
// group is dropped).
std::string EncodeBase64(const std::string& bytes);
std::string DecodeBase64(const std::string& text);

}  // namespace tw
