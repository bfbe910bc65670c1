// SHA-1 (FIPS 180-1), used only to derive the key and the verifier of a
// password-protected database file. Our own implementation because the
// digest bytes are part of the file format. Not for new security uses.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tw {

using Sha1Digest = std::array<uint8_t, 20>;

class Sha1 {
 public:
  Sha1();
  void Update(std::string_view bytes);
  // The digest of everything added; the object must not be updated after.
  Sha1Digest Finish();

 private:
  void ProcessBlock(const uint8_t* block);

  std::array<uint32_t, 5> state_;
  std::array<uint8_t, 64> pending_{};
  size_t pending_size_ = 0;
  uint64_t total_bytes_ = 0;
};

Sha1Digest Sha1Of(std::string_view bytes);

}  // namespace tw
