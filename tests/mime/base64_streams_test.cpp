/*
 * Checks Base64 encoding and decoding both through whole-string calls and through streams that
 * write into a MemoryByteStream. The two helpers cut input at chosen places, and the results are
 * compared with known text or with EncodeBase64 and DecodeBase64 on the joined input. The cases
 * cover what the streams carry from one Write to the next: incomplete groups and the place in the
 * current 76-character line. They also fix what Seek, Read and the return value of Write give.
 */
#include "mime/base64_streams.h"

#include <gtest/gtest.h>

#include "mime/mime_error.h"

namespace tw {
namespace {

std::string EncodeInPieces(const std::vector<std::string>& pieces) {
  MemoryByteStream target;
  {
    // The inner block destroys the encoder before target is read, so anything it writes on
    // destruction is part of the result.
    TBase64EncodingStream encoder(target);
    for (const auto& piece : pieces) encoder.Write(piece);
  }
  return target.Bytes();
}

std::string DecodeInPieces(const std::vector<std::string>& pieces) {
  MemoryByteStream target;
  // No inner block is needed here: a completed group must reach target while the decoder is still
  // alive.
  TBase64DecodingStream decoder(target);
  for (const auto& piece : pieces) decoder.Write(piece);
  return target.Bytes();
}

struct EncodeCase {
  std::string input;
  std::string expected;
};

TEST(Base64EncodingTest, PadsTheLastGroupWithoutALineBreak) {
  for (const auto& c : std::vector<EncodeCase>{
           {"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"Many", "TWFueQ=="}}) {
    EXPECT_EQ(EncodeBase64(c.input), c.expected) << c.input;
  }
}

TEST(Base64EncodingTest, BreaksLinesAfterEvery76Characters) {
  // 57 bytes are 19 groups of three, so 76 characters; the line break after a full line makes 78,
  // even with no text following.
  std::string exactly_one_line = EncodeBase64(std::string(57, 'x'));
  EXPECT_EQ(exactly_one_line.size(), 78u);
  EXPECT_EQ(exactly_one_line.substr(76), "\r\n");

  std::string one_more_byte = EncodeBase64(std::string(58, 'x'));
  EXPECT_EQ(one_more_byte.substr(0, 78), exactly_one_line);
  EXPECT_EQ(one_more_byte.substr(78), "eA==");

  // 1000 bytes fill 17 lines of 57 and leave 31 bytes, which become 44 characters after the last
  // break.
  std::string long_text = EncodeBase64(std::string(1000, '\xff'));
  size_t start = 0;
  while (true) {
    size_t end = long_text.find("\r\n", start);
    if (end == std::string::npos) break;
    EXPECT_EQ(end - start, 76u);
    start = end + 2;
  }
  EXPECT_LE(long_text.size() - start, 76u);
}

TEST(Base64EncodingTest, PiecesGiveTheSameTextAsOneWrite) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7);
  // The cuts fall at 1, 101 and 103, none a multiple of three, so each later piece starts inside a
  // group.
  EXPECT_EQ(EncodeInPieces({bytes.substr(0, 1), bytes.substr(1, 100), bytes.substr(101, 2), bytes.substr(103)}),
            EncodeBase64(bytes));
}

TEST(Base64EncodingTest, OnlyAskingForThePositionIsAllowed) {
  MemoryByteStream target;
  TBase64EncodingStream encoder(target);
  encoder.Write(std::string(57, 'a'));
  // The position is 76 although EncodeBase64 gives 78 characters for 57 bytes: the line break is
  // not counted at this point.
  EXPECT_EQ(encoder.Seek(0, SeekOrigin::kCurrent), 76);
  EXPECT_EQ(encoder.Seek(0, SeekOrigin::kEnd), 76);
  EXPECT_EQ(encoder.Seek(76, SeekOrigin::kBeginning), 76);
  EXPECT_THROW(encoder.Seek(0, SeekOrigin::kBeginning), MimeError);
  EXPECT_THROW(encoder.Seek(1, SeekOrigin::kCurrent), MimeError);
  char buffer[4];
  try {
    encoder.Read(buffer, 4);
    FAIL() << "read must raise";
  } catch (const MimeError& error) {
    EXPECT_STREQ(error.what(), "Invalid stream operation");
  }
}

TEST(Base64DecodingTest, DecodesPadAndPartialGroups) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // An incomplete last group is dropped, not padded. The binary case passes its length because its
  // first byte is zero and would end a plain C string.
  for (const auto& c : std::vector<Case>{{"TWFu", "Man"},
                                         {"TWE=", "Ma"},
                                         {"TQ==", "M"},
                                         {"TWFuTQ", "Man"},  // the incomplete group waits, then goes
                                         {"====", ""},
                                         {"TW\r\nFu", "Man"},
                                         {"AAEC/w==", std::string("\x00\x01\x02\xff", 4)}}) {
    EXPECT_EQ(DecodeBase64(c.text), c.expected) << c.text;
  }
}

TEST(Base64DecodingTest, GroupsCarryOverBetweenWrites) {
  EXPECT_EQ(DecodeInPieces({"TW", "Fu"}), "Man");
  EXPECT_EQ(DecodeInPieces({"TWFuT", "WFu"}), DecodeBase64("TWFuTWFu"));
  EXPECT_EQ(DecodeInPieces({"T", "W", "F", "u"}), "Man");
}

TEST(Base64DecodingTest, LineBreaksMakeNoDifference) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 13 + 5);
  std::string encoded = EncodeBase64(bytes);
  ASSERT_NE(encoded.find("\r\n"), std::string::npos);
  EXPECT_EQ(DecodeBase64(encoded), bytes);
  std::string with_lone_line_feeds;
  for (char c : encoded)
    if (c != '\r') with_lone_line_feeds += c;
  EXPECT_EQ(DecodeBase64(with_lone_line_feeds), bytes);
}

TEST(Base64DecodingTest, StrayCharactersTakePartInsteadOfStopping) {
  // "*" has no place in the alphabet: its group still yields three bytes and
  // the groups after it decode normally.
  std::string decoded = DecodeBase64("TW*uTWFu");
  // The size must hold before decoded[0] is read. That byte comes from "T" and "W" alone, so the
  // stray character cannot change it; the two bytes after it are left unchecked.
  ASSERT_EQ(decoded.size(), 6u);
  EXPECT_EQ(decoded.substr(3), "Man");
  EXPECT_EQ(decoded[0], 'M');
}

TEST(Base64DecodingTest, WriteReportsTheBytesOfThisCallOnly) {
  MemoryByteStream target;
  TBase64DecodingStream decoder(target);
  // "TW" waits after the first call, so "Fu" completes a group and counts three bytes, while a
  // line break alone counts none.
  EXPECT_EQ(decoder.Write(std::string("TWFuTW")), 3u);
  EXPECT_EQ(decoder.Write(std::string("Fu")), 3u);
  EXPECT_EQ(decoder.Write(std::string("\r\n")), 0u);
  EXPECT_THROW(decoder.Seek(0, SeekOrigin::kCurrent), MimeError);
}

}  // namespace
}  // namespace tw
