#include "mime/charsets.h"

#include <gtest/gtest.h>

#include "charset_samples.h"

namespace tw {
namespace {

TEST(EncodingForLabelTest, MatchesLabelsAsBrowsersDo) {
  struct Case {
    std::string label, encoding;
  };
  for (const auto& c : std::vector<Case>{
           {"utf-8", "UTF-8"},
           {"UTF8", "UTF-8"},
           {" \tISO-8859-1\r\n", "windows-1252"},
           {"latin1", "windows-1252"},
           {"us-ascii", "windows-1252"},
           {"iso-8859-15", "ISO-8859-15"},
           {"l9", "ISO-8859-15"},
           {"iso-8859-9", "windows-1254"},
           {"ks_c_5601-1987", "EUC-KR"},
           {"x-sjis", "Shift_JIS"},
           {"gb2312", "GBK"},
           {"koi8-r", "KOI8-R"},
           {"iso-2022-kr", "ISO-2022-KR"},  // browsers read it as one U+FFFD; mail must not
           {"hz-gb-2312", "HZ-GB-2312"},
           {"utf-16", "UTF-16LE"},
           {"utf-7", "UTF-7"},
           {"replacement", ""},
           {"iso-2022-jp-2", ""},  // not in the table; iconv reads it
           {"x-unknown", ""},
           {"", ""},
           {"utf-8 x", ""},  // inner whitespace is not trimmed
       }) {
    EXPECT_EQ(EncodingForLabel(c.label), c.encoding) << c.label;
  }
}

TEST(CharsetTest, ConvertsToUtf8) {
  struct Case {
    std::string label, bytes, utf8;
  };
  for (const auto& c : std::vector<Case>{
           {"iso-8859-1", "caf\xE9", "caf\xC3\xA9"},
           {"iso-8859-1", "\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},  // read as Windows-1252
           {"iso-8859-15", "\xA4", "\xE2\x82\xAC"},                            // the euro sign
           {"koi8-u", "\xAE", "\xD1\x9E"},                                     // ў, as browsers read KOI8-U
           {"shift_jis", "\x93\xfa\x96\x7b", "\xE6\x97\xA5\xE6\x9C\xAC"},      // 日本
           {"gb2312", "\xd6\xd0\xce\xc4", "\xE4\xB8\xAD\xE6\x96\x87"},         // 中文
           {"iso-2022-jp", "\x1b$BF|K\\\x1b(B", "\xE6\x97\xA5\xE6\x9C\xAC"},
           {"utf-16be", std::string("\x00h\x00i", 4), "hi"},
           {"utf-16", std::string("\xFE\xFF\x00h", 4), "h"},  // a byte-order mark decides
           {"x-user-defined", "a\x80", "a\xEF\x9E\x80"},
           {"replacement", "anything", "anything"},  // no charset of that name
           {"iso-2022-kr", "", ""},
       }) {
    EXPECT_EQ(CharsetToUtf8(c.bytes, c.label), c.utf8) << c.label;
  }
}

TEST(CharsetTest, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(CharsetToUtf8("a\xE2\x82" "b", "utf-8"), "a\xEF\xBF\xBD" "b");  // one mark per broken character
  EXPECT_EQ(CharsetToUtf8("a\xFF" "b", "utf-8"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(CharsetToUtf8("\x93\xfa\x93", "shift_jis"), "\xE6\x97\xA5\xEF\xBF\xBD");  // cut off at the end
  EXPECT_EQ(CharsetToUtf8("a\xC3\xA9", "utf-8"), "a\xC3\xA9");
}

TEST(CharsetTest, UnknownOrMissingLabelKeepsUtf8AndReadsTheRestAsWindows1252) {
  for (const char* label : {"", "x-unknown", "unknown-8bit", "utf-8//IGNORE"}) {
    EXPECT_EQ(CharsetToUtf8("caf\xC3\xA9", label), "caf\xC3\xA9") << label;
    EXPECT_EQ(CharsetToUtf8("caf\xE9", label), "caf\xC3\xA9") << label;
    EXPECT_EQ(CharsetToUtf8("\x81", label), "\xC2\x81") << label;  // no byte is lost
    EXPECT_FALSE(Charset(label).IsKnown()) << label;
  }
  // Only a label nothing knows makes such text a guess.
  EXPECT_TRUE(Charset("").Decode("caf\xE9").exact);
  EXPECT_FALSE(Charset("x-unknown").Decode("caf\xE9").exact);
  EXPECT_TRUE(Charset("x-unknown").Decode("caf\xC3\xA9").exact);
}

// Every charset glibc's iconv reads is read, browsers' "replacement" list
// included, and each of HZ's and the ISO-2022 forms' shift states carries
// over from one line to the next.
TEST(CharsetTest, ReadsEveryCharsetIconvKnows) {
  for (const auto& sample : testing::SevenBitAndOlderCharsetSamples()) {
    const std::string text = sample.lines[0] + "\r\n" + sample.lines[1];
    Charset charset(sample.label);
    EXPECT_TRUE(charset.IsKnown()) << sample.label;
    DecodedText decoded = charset.Decode(testing::SampleIn(sample.label, text));
    EXPECT_EQ(decoded.utf8, text) << sample.label;
    EXPECT_TRUE(decoded.exact) << sample.label;
  }
}

TEST(CharsetTest, SaysWhenBytesCouldNotBeRead) {
  struct Case {
    std::string label, bytes, utf8;
  };
  for (const auto& c : std::vector<Case>{
           {"utf-8", "caf\xE9", "caf\xEF\xBF\xBD"},
           {"shift_jis", "\x93\xfa\x93", "\xE6\x97\xA5\xEF\xBF\xBD"},  // cut off at the end
           {"iso-2022-kr", "\x1b$)C\x0e\x48\x0f", "\xEF\xBF\xBD"},      // half a character
           {"hz-gb-2312", "~{\x80\x80~}", "\xEF\xBF\xBD\xEF\xBF\xBD"},
           {"x-klingon", "caf\xE9", "caf\xC3\xA9"},
       }) {
    DecodedText decoded = Charset(c.label).Decode(c.bytes);
    EXPECT_EQ(decoded.utf8, c.utf8) << c.label;
    EXPECT_FALSE(decoded.exact) << c.label;
  }
}

TEST(CharsetTest, Windows1252LabelOnUtf8TextKeepsTheUtf8) {
  EXPECT_EQ(CharsetToUtf8("na\xC3\xAFve", "iso-8859-1"), "na\xC3\xAFve");
  EXPECT_EQ(CharsetToUtf8("\xEF\xBB\xBFna\xC3\xAFve", "us-ascii"), "na\xC3\xAFve");  // its byte-order mark goes
  // Other single-byte labels are believed: this is KOI8-R, not UTF-8.
  EXPECT_EQ(CharsetToUtf8("\xC3\xA9", "koi8-r"), "\xD1\x86\xE2\x95\x98");  // ц╘
}

TEST(CharsetTest, LeavesUnchangedOnlyWhatToUtf8GivesBack) {
  EXPECT_TRUE(Charset("koi8-r").LeavesUnchanged("ascii only"));
  EXPECT_FALSE(Charset("koi8-r").LeavesUnchanged("\xC3\xA9"));
  EXPECT_TRUE(Charset("utf-8").LeavesUnchanged("\xC3\xA9"));
  EXPECT_FALSE(Charset("utf-8").LeavesUnchanged("\xEF\xBB\xBFx"));
  EXPECT_FALSE(Charset("iso-2022-jp").LeavesUnchanged("\x1b$BF|\x1b(B"));  // 7-bit, yet not ASCII
  EXPECT_FALSE(Charset("hz-gb-2312").LeavesUnchanged("~~"));
  EXPECT_FALSE(Charset("utf-7").LeavesUnchanged("+AOk-"));
}

}  // namespace
}  // namespace tw
