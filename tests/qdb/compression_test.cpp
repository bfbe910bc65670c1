// The LZRW1/KH stored form, byte by byte, and the expander's refusal of
// damaged blocks.
#include "qdb/compression.h"

#include <gtest/gtest.h>

#include <random>

namespace tw {
namespace {

// Takes ints so that values above 127 can be listed, and keeps embedded zero bytes, at which a
// string built from a plain literal would end.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

TEST(CompressionTest, StoredFormsOfThePartsExamples) {
  EXPECT_EQ("", CompressBody(""));
  EXPECT_EQ(Bytes({7, 0, 0x40, 0x80, 0x00, 0x00, 0x00, 0x54, 0x41}), CompressBody(std::string(100, 'A')));
  EXPECT_EQ(Bytes({4, 0, 0x80, 'x', 'y', 'z'}), CompressBody("xyz"));
}

TEST(CompressionTest, RunsStartAtSixteenEqualBytes) {
  // 15 equal bytes: a literal, then copies of the literal (distance 1).
  std::string fifteen = CompressBody(std::string(15, 'z') + "0123456789abcdefghij");
  EXPECT_EQ(0x40, static_cast<unsigned char>(fifteen[2]));
  EXPECT_EQ('z', fifteen[5]);  // first item is the literal
  std::string sixteen = CompressBody(std::string(16, 'z') + "0123456789abcdefghij");
  // Offset 5 skips the length, the flag and the control word. The count field is 0 because 16 - 16
  // = 0.
  EXPECT_EQ(Bytes({0x00, 0x00, 0x00, 'z'}), sixteen.substr(5, 4));  // a run of 16
}

TEST(CompressionTest, PiecesOf32768BytesGiveOneBlockEach) {
  std::string body(32769, 'r');
  std::string stored = CompressBody(body);
  // The length does not count its own two bytes, hence the 2 added to reach the next block. That
  // one holds the single byte left over from 32769.
  size_t first = static_cast<unsigned char>(stored[0]) | (static_cast<unsigned char>(stored[1]) << 8);
  std::string second = stored.substr(2 + first);
  EXPECT_EQ(Bytes({2, 0, static_cast<char>(0x80), 'r'}), second);
  std::string plain;
  ASSERT_TRUE(ExpandBody(stored, plain));
  EXPECT_EQ(body, plain);
}

TEST(CompressionTest, CopiesAreAtMost18BytesAndCodedWithDistance) {
  std::string body = "abcdefghijklmnopqrstuvwxyz0123456789" + std::string("abcdefghijklmnopqrstuvwxyz0123456789");
  std::string stored = CompressBody(body);
  // 36 literals in groups of 16 (2 control words inside), then copies of 18 + 18 at distance 36
  std::string block = stored.substr(2);
  EXPECT_EQ(0x40, static_cast<unsigned char>(block[0]));
  std::string tail = block.substr(block.size() - 4);
  // A copy packs the distance above four bits of length less 3, so 18 is the longest: 36 * 16 + 15
  // = 591 = 0x024F, written high byte first as 02 4F.
  int word = 36 * 16 + (18 - 3);
  EXPECT_EQ(Bytes({word >> 8, word & 0xFF, word >> 8, word & 0xFF}), tail);
  std::string plain;
  ASSERT_TRUE(ExpandBody(stored, plain));
  EXPECT_EQ(body, plain);
}

TEST(CompressionTest, RandomBodiesRoundTrip) {
  // The fixed seed makes a failure repeatable. The sizes lie on both sides of the 32768-byte piece
  // limit, and the alphabets go from one long run to data with few repeats.
  std::mt19937 random(7);
  for (size_t size : {1u, 2u, 3u, 17u, 4096u, 32767u, 32768u, 32769u, 100000u}) {
    for (int alphabet : {1, 2, 4, 256}) {
      std::string body(size, '\0');
      for (char& c : body) c = static_cast<char>('a' + random() % static_cast<unsigned>(alphabet));
      std::string plain;
      ASSERT_TRUE(ExpandBody(CompressBody(body), plain)) << size << " " << alphabet;
      EXPECT_EQ(body, plain) << size << " " << alphabet;
    }
  }
}

// Eight runs of 4,111 bytes: 32,888 bytes from one block.
std::string EightLongRuns() {
  std::string block = Bytes({0x40, 0xFF, 0x00});
  // 0x0FFF + 16 = 4111 bytes per run, and the control byte 0xFF marks all eight items as
  // non-literals. The block is 3 + 8 * 4 = 35 bytes, so its length fits the low byte.
  for (int run = 0; run < 8; ++run) block += Bytes({0, 0x0F, 0xFF, 'a'});
  return Bytes({static_cast<int>(block.size()), 0}) + block;
}

TEST(CompressionTest, DamagedStoredFormsAreRefused) {
  struct Case {
    const char* name;
    std::string stored;
  } cases[] = {
      {"length field cut off", Bytes({5})},
      {"block shorter than its length", Bytes({9, 0, 0x40, 0, 0})},
      {"copy before the block's output", Bytes({5, 0, 0x40, 0x80, 0x00, 0x01, 0x00})},
      {"runs past 32768 bytes", EightLongRuns()},
      {"copy item cut off", Bytes({4, 0, 0x40, 0x80, 0x00, 0x10})},
      {"run item cut off", Bytes({6, 0, 0x40, 0x80, 0x00, 0x00, 0x01, 0x02})},
      {"stored block over 32768 bytes", Bytes({0x02, 0x80, 0x80}) + std::string(32769, 'x')},
  };
  // Two of the cases need decoding: the copy item 0x0100 asks for distance 16 before there is
  // output, and the length 0x8002 is the flag byte plus 32769 bytes.
  for (const Case& c : cases) {
    std::string plain;
    EXPECT_FALSE(ExpandBody(c.stored, plain)) << c.name;
  }
  std::string plain;
  // The block is the flag alone; the two zeros after it form a block of length 0, which is
  // accepted too.
  EXPECT_TRUE(ExpandBody(Bytes({1, 0, 0x40, 0, 0}), plain));  // a one-byte block decodes to nothing
  EXPECT_TRUE(ExpandBody(Bytes({0, 0}), plain));
}

}  // namespace
}  // namespace tw
