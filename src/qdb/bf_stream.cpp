/*
 * Moves keys and integers through one buffer that serves both reading and writing. position_ is
 * the next byte to use and valid_ the end of the data; with both at capacity_ the buffer counts as
 * empty. dirty_ marks bytes that Flush still has to write. Call Seek when changing between reading
 * and writing, since it empties the buffer and sets the file position. TTempBFStream adds the step
 * that moves the finished file onto its target.
 */
#include "qdb/bf_stream.h"

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"
#include "qdb/qdb_errors.h"
#include "qdb/working_files.h"

namespace tw {

TBFStream::TBFStream(const std::string& path, Mode mode, int64_t buffer_size, const std::string& display_name)
    : display_name_(display_name), path_(path) {
  FileHandle::Mode file_mode = mode == Mode::kCreate ? FileHandle::Mode::kCreate : FileHandle::Mode::kReadWrite;
  if (!file_.Open(path, file_mode)) throw FileErrorFor(errno, display_name);
  file_.TryLockExclusive();  // marks a transient file as in use while it is written
  // An empty file asks for 0 bytes and still gets the 1024-byte minimum.
  if (buffer_size == -1) buffer_size = file_.Size();
  capacity_ = static_cast<size_t>(BufferSizeFor(buffer_size));
  buffer_.assign(capacity_ + 1, 0);
  // Starting at the end makes the first read refill the buffer and the first write begin at its
  // start.
  position_ = capacity_;
  valid_ = capacity_;
}

TBFStream::~TBFStream() {
  try {
    CloseFile();
  } catch (const EQDBError&) {
    // A stream destroyed during unwinding has nobody left to tell.
  }
}

void TBFStream::ThrowWriteError() const { throw FileErrorFor(errno == 0 ? EIO : errno, display_name_); }

bool TBFStream::Refill() {
  Flush();
  std::memset(buffer_.data(), 0, buffer_.size());
  int64_t got = file_.Read(buffer_.data(), capacity_);
  if (got < 0) return false;
  valid_ = static_cast<size_t>(got);
  position_ = 0;
  return true;
}

bool TBFStream::ReadKey(std::string& key) {
  for (;;) {
    const char* start = buffer_.data() + position_;
    const void* end = std::memchr(start, 0, valid_ - position_);
    if (end != nullptr) {
      size_t length = static_cast<size_t>(static_cast<const char*>(end) - start);
      // A long key is cut in the result, but the position moves past all its stored bytes, so the
      // next field is still found.
      key.assign(start, std::min(length, kKeyLimit));
      position_ += length + 1;
      return true;
    }
    // A short buffer means the file had no more to give. At position 0 a full buffer holds no
    // terminator, and refilling would load the same bytes forever.
    if (valid_ < capacity_ || position_ == 0) return false;
    if (!StepBackAndRefill()) return false;
  }
}

bool TBFStream::ReadInteger(int32_t& value) {
  for (;;) {
    if (valid_ - position_ >= 4) {
      uint32_t bits = 0;
      // Goes from the highest byte down: the bytes 01 02 00 00 give 513.
      for (int byte = 3; byte >= 0; --byte) bits = (bits << 8) | static_cast<unsigned char>(buffer_[position_ + byte]);
      value = static_cast<int32_t>(bits);
      position_ += 4;
      return true;
    }
    if (valid_ < capacity_ || position_ == 0) return false;
    if (!StepBackAndRefill()) return false;
  }
}

bool TBFStream::StepBackAndRefill() {
  // With 1024 bytes loaded and position 1022, the file steps back 2 bytes, so a field split by the
  // buffer's end is read whole from its start.
  int64_t unread = static_cast<int64_t>(valid_ - position_);
  int64_t here = file_.Position();
  if (here < 0 || !file_.Seek(here - unread)) return false;
  return Refill();
}

void TBFStream::WriteBytes(const char* data, size_t size) {
  // A field is not split between buffers. The largest, a 255-byte key with its zero, fits even the
  // smallest buffer of 1024.
  if (position_ + size > capacity_) {
    Flush();
    position_ = 0;
  }
  std::memcpy(buffer_.data() + position_, data, size);
  position_ += size;
  dirty_ = true;
}

void TBFStream::WriteKey(const std::string& key) {
  std::string stored = key.substr(0, kKeyLimit);
  stored.push_back('\0');
  WriteBytes(stored.data(), stored.size());
}

void TBFStream::WriteInteger(int32_t value) {
  char bytes[4];
  uint32_t bits = static_cast<uint32_t>(value);
  for (char& byte : bytes) {
    byte = static_cast<char>(bits & 0xFF);
    bits >>= 8;
  }
  WriteBytes(bytes, sizeof bytes);
}

void TBFStream::Flush() {
  if (dirty_) {
    // Cleared before writing, so that closing the stream after a failed write does not try the
    // same bytes again.
    dirty_ = false;
    if (!file_.Write(buffer_.data(), position_)) ThrowWriteError();
  }
  position_ = capacity_;
  valid_ = capacity_;
}

void TBFStream::Seek(int64_t offset) {
  Flush();
  if (!file_.Seek(offset)) ThrowWriteError();
}

void TBFStream::CloseFile() {
  if (!file_.IsOpen()) return;
  try {
    Flush();
  } catch (...) {
    file_.Close();
    throw;
  }
  if (!file_.Close()) ThrowWriteError();
}

TTempBFStream::TTempBFStream(const std::string& target, const std::string& display_name)
    : TBFStream(NewTransientFile("QDT", target), Mode::kCreate, kBufferSize, display_name), target_(target) {}

TTempBFStream::~TTempBFStream() {
  if (!closed_) {
    try {
      CloseFile();
    } catch (const EQDBError&) {
    }
    RemoveFile(Path());
  }
}

void TTempBFStream::Close() {
  CloseFile();
  if (!MoveWorkingFile(Path(), target_)) ThrowWriteError();
  // Set only after the move has worked; if closing or moving throws, the destructor still removes
  // the temporary file.
  closed_ = true;
}

}  // namespace tw
