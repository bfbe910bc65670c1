/*
 * Checks quoted-printable decoding and encoding, each against a table, and then both together in a
 * round trip. The decoder takes one string, while the encoder takes a list of lines and may return
 * more lines than it was given, since long ones are broken with a final "=".
 */
#include "mime/quoted_printable.h"

#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace tw {
namespace {

struct Case {
  std::string text;
  bool underscore_is_space;
  std::string expected;
};

TEST(QuotedPrintableTest, DecodesTheTableOfCases) {
  // The expected value with a zero byte states its length, because a plain literal would end at
  // that byte.
  for (const auto& c : std::vector<Case>{
           {"Hello=\r\nWorld", false, "HelloWorld"},
           {"Hello=\nWorld", false, "Helloorld"},  // always "=" and two characters go
           {"A=3D1", false, "A=1"},
           {"caf=e9", false, "caf\xe9"},
           {"A=ZZB", false, "A@B"},
           {"A=3", false, "A"},   // "=" second-last: dropped with the rest
           {"A=", false, "A"},    // "=" last
           {"file_name", false, "file_name"},
           {"file_name", true, "file name"},
           {"=00x", false, std::string("\0x", 2)},
       }) {
    EXPECT_EQ(DecodeQuotedPrintable(c.text, c.underscore_is_space), c.expected) << c.text;
  }
}

TEST(QuotedPrintableTest, EncodesTheTableOfLines) {
  using Lines = std::vector<std::string>;
  // With 75 letters, one more character makes exactly 76, the longest line allowed. A final blank
  // becomes "=20", which would make 78, so it moves to the next line and the first ends in "=" at
  // 76.
  const std::string x75(75, 'x');
  struct EncodeCase {
    std::string line;
    Lines expected;
  };
  for (const auto& c : std::vector<EncodeCase>{
           {"", {""}},
           {"plain text", {"plain text"}},
           {"café = 3€", {"caf=C3=A9 =3D 3=E2=82=AC"}},
           {"ends in blanks \t", {"ends in blanks =09"}},
           {"ends in a blank ", {"ends in a blank=20"}},
           {std::string("nul\0bell\a", 9), {"nul=00bell=07"}},
           {x75 + "x", {x75 + "x"}},                  // 76 characters fit without a break
           {x75 + "xy", {x75 + "=", "xy"}},           // 77 do not
           {std::string(74, 'x') + "é", {std::string(74, 'x') + "=", "=C3=A9"}},  // the character moves whole
           {x75 + " ", {x75 + "=", "=20"}},           // the blank at the end stays escaped after the break
       }) {
    EXPECT_EQ(EncodeQuotedPrintableLines({c.line}), c.expected) << c.line;
  }
}

TEST(QuotedPrintableTest, EncodedLinesDecodeBackAndStayShort) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "Ελληνικά € 日本語 \xF0\x9F\x98\x80 a=b ";
  std::vector<std::string> encoded = EncodeQuotedPrintableLines({text, "second line"});
  std::string joined;
  for (const auto& line : encoded) {
    EXPECT_LE(line.size(), 76u) << line;
    // Each encoded line decodes to whole characters on its own.
    EXPECT_TRUE(IsValidUtf8(DecodeQuotedPrintable(line.substr(0, line.size() - (line.back() == '=')), false)))
        << line;
    joined += line + "\r\n";
  }
  // Soft breaks vanish together with their CRLF, so only the real line ends remain, one after each
  // input line.
  EXPECT_EQ(DecodeQuotedPrintable(joined, false), text + "\r\nsecond line\r\n");
}

}  // namespace
}  // namespace tw
