/*
 * Computes a SHA-1 digest from input given in pieces of any size. Update collects bytes in a
 * 64-byte buffer and hands each full buffer to ProcessBlock, which mixes it into the five state
 * words. Finish sends its padding through Update as well, so the last block takes the same path,
 * and then writes out the state.
 */
#include "qdb/sha1.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tw {
namespace {

// `bits` must be 1 to 31, since a shift by 32 is undefined for this type; the callers use 1, 5 and
// 30.
inline uint32_t Rotate(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

}  // namespace

Sha1::Sha1() : state_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

void Sha1::ProcessBlock(const uint8_t* block) {
  uint32_t w[80];
  // Reads the words high byte first by shifting, so the result does not depend on the machine's
  // byte order.
  for (int t = 0; t < 16; ++t)
    w[t] = (uint32_t{block[4 * t]} << 24) | (uint32_t{block[4 * t + 1]} << 16) | (uint32_t{block[4 * t + 2]} << 8) |
           block[4 * t + 3];
  for (int t = 16; t < 80; ++t) w[t] = Rotate(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    uint32_t next = Rotate(a, 5) + f + e + k + w[t];
    e = d;
    d = c;
    c = Rotate(b, 30);
    b = a;
    a = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
}

void Sha1::Update(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t size = bytes.size();
  total_bytes_ += size;
  while (size > 0) {
    size_t take = std::min(size, pending_.size() - pending_size_);
    std::memcpy(pending_.data() + pending_size_, data, take);
    pending_size_ += take;
    data += take;
    size -= take;
    if (pending_size_ == pending_.size()) {
      ProcessBlock(pending_.data());
      pending_size_ = 0;
    }
  }
}

Sha1Digest Sha1::Finish() {
  // Taken before the padding goes through Update, which would add the padding to the count.
  uint64_t bit_length = total_bytes_ * 8;
  std::string padding(1, '\x80');
  size_t after = (pending_size_ + 1) % 64;
  // Fills with zeros up to 8 bytes short of a block end, leaving room for the length. With 3 bytes
  // pending, `after` is 4 and 52 zeros follow: 3 + 1 + 52 + 8 = 64. With 60 pending, `after` is
  // 61, the length no longer fits, and 59 zeros carry it into a second block, 128 bytes in all.
  padding.append(after <= 56 ? 56 - after : 120 - after, '\0');
  for (int shift = 56; shift >= 0; shift -= 8) padding.push_back(static_cast<char>((bit_length >> shift) & 0xFF));
  Update(padding);
  Sha1Digest digest;
  for (size_t word = 0; word < 5; ++word)
    for (size_t byte = 0; byte < 4; ++byte)
      digest[4 * word + byte] = static_cast<uint8_t>(state_[word] >> (24 - 8 * byte));
  return digest;
}

Sha1Digest Sha1Of(std::string_view bytes) {
  Sha1 sha;
  sha.Update(bytes);
  return sha.Finish();
}

}  // namespace tw
