// SHA-1 against the test vectors of FIPS 180-1.
#include "qdb/sha1.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

std::string Hex(const Sha1Digest& digest) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : digest) {
    // The high four bits go first: byte 0xa9 gives 10 and then 9, so "a9", the usual way of
    // printing a digest.
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 15]);
  }
  return text;
}

TEST(Sha1Test, Fips180Vectors) {
  EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", Hex(Sha1Of("abc")));
  EXPECT_EQ("84983e441c3bd26ebaae4aa1f95129e5e54670f1",
            Hex(Sha1Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")));
  EXPECT_EQ("34aa973cd4c4daa4f61eeb2bdbad27316534016f", Hex(Sha1Of(std::string(1000000, 'a'))));
  EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", Hex(Sha1Of("")));
}

TEST(Sha1Test, PiecewiseUpdatesGiveTheSameDigest) {
  std::string text(1000, 'x');
  // SHA-1 works on blocks of 64 bytes. These splits end the first Update just below, on and just
  // past a block edge, so the second call has to carry on in mid-block; 0 makes the first piece
  // empty.
  for (size_t split : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 999u}) {
    Sha1 sha;
    sha.Update(std::string_view(text).substr(0, split));
    sha.Update(std::string_view(text).substr(split));
    EXPECT_EQ(Hex(Sha1Of(text)), Hex(sha.Finish())) << split;
  }
}

}  // namespace
}  // namespace tw
