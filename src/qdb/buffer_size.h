// The one buffer-size rule of the engine: a requested size n becomes
// min(max(n, 1024), 524288). It sizes the index streams' buffers and the
// chunks in which sections are copied and enciphered; the latter is part of
// the file format, so the rule must not change.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tw {

inline constexpr int64_t kSmallestBuffer = 1024;
inline constexpr int64_t kLargestBuffer = 524288;

inline int64_t BufferSizeFor(int64_t requested) {
  return std::min(std::max(requested, kSmallestBuffer), kLargestBuffer);
}

}  // namespace tw
