// TBFStream: a file stream with one buffer, for reading and writing index
// sections as zero-terminated keys and 32-bit little-endian integers without
// a system call per field. The buffer holds B data bytes plus one byte that
// always stays zero, so a search for a key's end always stops. Reading
// reports the end of data by result; write failures raise EQDBFileError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qdb/buffer_size.h"
#include "platform/file_handle.h"

namespace tw {

class TBFStream {
 public:
  enum class Mode { kOpenReadWrite, kCreate };

  // `display_name` is the name used in error messages. A buffer size of -1
  // means the file's current length.
  TBFStream(const std::string& path, Mode mode, int64_t buffer_size, const std::string& display_name);
  virtual ~TBFStream();
  TBFStream(const TBFStream&) = delete;
  TBFStream& operator=(const TBFStream&) = delete;

  // False when no complete key is left (end of data or a key that does not
  // end within a full buffer). Keys longer than 255 characters are cut.
  bool ReadKey(std::string& key);
  bool ReadInteger(int32_t& value);
  void WriteKey(const std::string& key);
  void WriteInteger(int32_t value);
  void Flush();
  void Seek(int64_t offset);
  size_t BufferCapacity() const { return capacity_; }
  const std::string& Path() const { return path_; }

 protected:
  // Flushes and closes the file; raises when the last write failed.
  void CloseFile();
  [[noreturn]] void ThrowWriteError() const;

  std::string display_name_;

 private:
  static constexpr size_t kKeyLimit = 255;

  bool Refill();
  bool StepBackAndRefill();
  void WriteBytes(const char* data, size_t size);

  std::string path_;
  FileHandle file_;
  std::vector<char> buffer_;  // capacity_ data bytes plus the zero sentinel
  size_t capacity_ = 0;
  size_t position_ = 0;
  size_t valid_ = 0;
  bool dirty_ = false;
};

// A TBFStream on a new hidden ".QDT" file beside its target that replaces its
// target when closed. Without Close the temporary file is removed.
class TTempBFStream : public TBFStream {
 public:
  static constexpr int64_t kBufferSize = 32768;

  TTempBFStream(const std::string& target, const std::string& display_name);
  ~TTempBFStream() override;
  // Flushes, closes and moves the temporary file onto the target.
  void Close();

 private:
  std::string target_;
  bool closed_ = false;
};

}  // namespace tw
