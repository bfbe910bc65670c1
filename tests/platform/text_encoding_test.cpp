#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(TextEncodingTest, RecognisesWellFormedUtf8Only) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"plain ascii", true},
      {"caf\xC3\xA9", true},
      {"\xF0\x9F\x98\x80", true},        // emoji, four bytes
      {"caf\xE9", false},                 // Windows-1252 e-acute
      {"\xC0\xAF", false},                // overlong slash
      {"\xED\xA0\x80", false},            // surrogate
      {"\xF4\x90\x80\x80", false},        // above U+10FFFF
      {"\xE2\x82", false},                // cut in two at the end
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(TextEncodingTest, Windows1252ReadsEveryByteAndWritesBack) {
  EXPECT_EQ(Windows1252ToUtf8("\x93quoted\x94 \x80 caf\xE9"),
            "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC caf\xC3\xA9");
  // The undefined bytes survive as C1 controls, so a round trip keeps all 256.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = Windows1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToWindows1252(utf8), all);
}

TEST(TextEncodingTest, Utf8ToWindows1252RefusesWhatItCannotWrite) {
  EXPECT_EQ(Utf8ToWindows1252("K\xC3\xA4se"), std::string("K\xE4se"));
  EXPECT_EQ(Utf8ToWindows1252("\xD0\x96"), std::nullopt);  // Cyrillic Zhe
  EXPECT_EQ(Utf8ToWindows1252("K\xE4se"), std::nullopt);    // not UTF-8 to begin with
}

TEST(TextEncodingTest, StoredTextKeepsUtf8AndReadsTheRestAsWindows1252) {
  EXPECT_EQ(StoredTextToUtf8("K\xC3\xA4se"), "K\xC3\xA4se");
  EXPECT_EQ(StoredTextToUtf8("K\xE4se"), "K\xC3\xA4se");
}

}  // namespace
}  // namespace tw
