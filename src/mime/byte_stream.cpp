/*
 * Implements a growable in-memory stream in which reads, writes and seeks share one position, so
 * reading back what was just written needs a seek first.
 */
#include "mime/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace tw {

size_t MemoryByteStream::Read(char* buffer, size_t count) {
  // Bytes() lets a caller shrink the string below position_; without this test the subtraction
  // would wrap around.
  if (position_ >= bytes_.size()) return 0;
  size_t taken = std::min(count, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, taken);
  position_ += taken;
  return taken;
}

size_t MemoryByteStream::Write(const char* data, size_t count) {
  if (count == 0) return 0;
  if (position_ == bytes_.size()) {
    bytes_.append(data, count);
  } else {
    // Overwrites in place and grows only for the part that runs past the end.
    if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
    std::memcpy(&bytes_[position_], data, count);
  }
  position_ += count;
  return count;
}

int64_t MemoryByteStream::Seek(int64_t offset, SeekOrigin origin) {
  int64_t base = origin == SeekOrigin::kBeginning ? 0
                 : origin == SeekOrigin::kCurrent ? static_cast<int64_t>(position_)
                                                  : static_cast<int64_t>(bytes_.size());
  // A target before the start becomes 0 instead of failing.
  int64_t target = std::max<int64_t>(0, base + offset);
  // Seeking past the end leaves a gap that a later write fills with zeros.
  if (static_cast<size_t>(target) > bytes_.size()) bytes_.resize(static_cast<size_t>(target));
  position_ = static_cast<size_t>(target);
  return target;
}

}  // namespace tw
