// The key, verifier, seed and keystream of password protection.
#include "qdb/protection.h"

#include <gtest/gtest.h>

#include "qdb/buffer_size.h"

namespace tw {
namespace {

// Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
uint32_t Lcg(uint32_t s) { return s * 1664525u + 1013904223u; }

TEST(ProtectionTest, KeyVerifierAndSeed) {
  ProtectionKey key = DeriveProtectionKey("abc");
  EXPECT_EQ(Sha1Of("abc"), key.key);
  // SHA-1("abc") holds no zero byte, so the verifier covers all 20 bytes
  EXPECT_EQ(Sha1Of(std::string(reinterpret_cast<const char*>(key.key.data()), 20)), key.verifier);
  // The seed is the XOR of the digest's five 32-bit words. Building them by shifts, low byte
  // first, gives the same value on any host byte order.
  uint32_t seed = 0;
  for (int word = 0; word < 5; ++word)
    seed ^= uint32_t{key.key[4 * word]} | (uint32_t{key.key[4 * word + 1]} << 8) |
            (uint32_t{key.key[4 * word + 2]} << 16) | (uint32_t{key.key[4 * word + 3]} << 24);
  EXPECT_EQ(seed, key.seed);
}

TEST(ProtectionTest, VerifierStopsAtTheKeysFirstZeroByte) {
  // Search a password whose digest holds a zero byte early on.
  for (int n = 0; n < 10000; ++n) {
    std::string password = "pw" + std::to_string(n);
    ProtectionKey key = DeriveProtectionKey(password);
    auto zero = std::find(key.key.begin(), key.key.end(), 0);
    if (zero == key.key.end()) continue;
    size_t length = static_cast<size_t>(zero - key.key.begin());
    // The verifier hashes the key bytes before the first zero: with a zero at index 3, just three
    // bytes count. Digests without a zero are skipped, as they cannot show this.
    EXPECT_EQ(Sha1Of(std::string(reinterpret_cast<const char*>(key.key.data()), length)), key.verifier);
    return;
  }
  FAIL() << "no password with a zero byte in its digest";
}

TEST(ProtectionTest, SixByteChunkIsOneWordAndTwoBytes) {
  const uint32_t seed = 0x12345678u;
  uint8_t data[6] = {0, 0, 0, 0, 0, 0};
  CipherChunk(seed, data, 6);
  // The data is all zeros, so the result is the keystream itself. One value covers bytes 0 to 3,
  // low byte first; the two left over each draw a new value and use its low byte.
  uint32_t first = Lcg(seed), second = Lcg(first), third = Lcg(second);
  EXPECT_EQ(first & 0xFF, data[0]);
  EXPECT_EQ(first >> 24, data[3]);
  EXPECT_EQ(second & 0xFF, data[4]);
  EXPECT_EQ(third & 0xFF, data[5]);
  // Enciphering is an XOR, so a second pass with the same seed restores the zeros.
  CipherChunk(seed, data, 6);
  for (uint8_t byte : data) EXPECT_EQ(0, byte);
}

TEST(ProtectionTest, ChunkSizesFollowTheSectionLength) {
  struct Case {
    int64_t section;
    int64_t chunk;
  } cases[] = {{0, 1024}, {10, 1024}, {1024, 1024}, {5000, 5000}, {524288, 524288}, {524289, 524288}};
  // The section length is held between 1024 and 524288: 10 gives 1024, 5000 stays, and 524289
  // gives 524288, leaving one byte for a second chunk.
  for (const Case& c : cases) EXPECT_EQ(c.chunk, BufferSizeFor(c.section)) << c.section;
}

}  // namespace
}  // namespace tw
