#include "mime/encoded_words.h"

#include <gtest/gtest.h>

#include "charset_samples.h"
#include "mime/base64_streams.h"

namespace tw {
namespace {

struct Case {
  std::string text;
  std::string expected;
};

TEST(EncodedWordsTest, DecodesEachWordFromItsOwnCharsetToUtf8) {
  for (const auto& c : std::vector<Case>{
           {"=?iso-8859-1?q?Caf=E9_au_lait?=", "Caf\xC3\xA9 au lait"},
           {"=?ISO-8859-1?Q?Caf=E9?=", "Caf\xC3\xA9"},
           {"=?iso-8859-1?B?TWFu?=", "Man"},
           {"=?utf-8?b?w6lkaXRpb24=?=", "\xC3\xA9" "dition"},
           {"=?koi8-r?b?8NLJ18XU?=", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},  // Привет
           {"=?utf-8*en?q?caf=C3=A9?=", "caf\xC3\xA9"},  // RFC 2231 language suffix
           {"=?x-unknown?q?ascii?=", "ascii"},  // an unknown charset can still be read when ASCII
           {"plain subject", "plain subject"},
           {"raw caf\xE9", "raw caf\xC3\xA9"},  // 8-bit bytes outside a word
           {"raw caf\xC3\xA9", "raw caf\xC3\xA9"},
       }) {
    EXPECT_EQ(DecodeEncodedWords(c.text), c.expected) << c.text;
  }
}

TEST(EncodedWordsTest, ReadsEveryCharsetIconvKnows) {
  for (const auto& sample : testing::SevenBitAndOlderCharsetSamples()) {
    const std::string& text = sample.lines[0];
    std::string word = "=?" + sample.label + "?B?" + EncodeBase64(testing::SampleIn(sample.label, text)) + "?=";
    EXPECT_EQ(DecodeEncodedWords("Re: " + word), "Re: " + text) << sample.label;
  }
}

// A word its charset cannot read in full stays as written (RFC 2047, 6.2):
// the sender's bytes are all still there to be read by someone who can.
TEST(EncodedWordsTest, WordsThatCannotBeReadStayAsWritten) {
  for (const auto& c : std::vector<Case>{
           {"=?x-unknown?q?caf=E9?=", "=?x-unknown?q?caf=E9?="},
           {"Re: =?utf-8?q?caf=E9?= menu", "Re: =?utf-8?q?caf=E9?= menu"},
           {"=?iso-2022-kr?B?GyQpQw5I?=", "=?iso-2022-kr?B?GyQpQw5I?="},  // half a character
           // A run of words in one charset is read, or kept, as a whole.
           {"=?utf-8?q?a=FF?= =?utf-8?q?b?=", "=?utf-8?q?a=FF?= =?utf-8?q?b?="},
           // The blank between a kept word and a read one stays.
           {"=?iso-8859-1?q?ok?= =?x-unknown?q?=E9?=", "ok =?x-unknown?q?=E9?="},
           {"=?x-unknown?q?=E9?= =?iso-8859-1?q?ok?=", "=?x-unknown?q?=E9?= ok"},
           {"=?iso-8859-1?q?a?= =?x-unknown?q?=E9?= =?iso-8859-1?q?b?=", "a =?x-unknown?q?=E9?= b"},
       }) {
    EXPECT_EQ(DecodeEncodedWords(c.text), c.expected) << c.text;
  }
}

TEST(EncodedWordsTest, JoinsAdjacentWords) {
  for (const auto& c : std::vector<Case>{
           {"a =?x?q?1?= =?x?q?2?= b", "a 12 b"},       // the blank between two words goes
           {"=?utf-8?q?a?=\r\n =?utf-8?q?b?=", "ab"},  // folding whitespace too
           {"=?x?q?1?= and =?x?q?2?=", "1 and 2"},     // other text between them stays
           {"=?x?q?a_?= =?x?q?_b?=", "a  b"},          // blanks inside the words stay
           // A character split between two words in the same charset comes out whole.
           {"=?utf-8?B?w6k=?= =?UTF-8?b?w6k=?=", "\xC3\xA9\xC3\xA9"},
           {"=?utf-8?q?=C3?= =?utf-8?q?=A9?=", "\xC3\xA9"},
           // Each in its own charset: é from Latin-1, Ж from KOI8-R.
           {"=?iso-8859-1?q?=E9?= =?koi8-r?q?=F6?=", "\xC3\xA9\xD0\x96"},
       }) {
    EXPECT_EQ(DecodeEncodedWords(c.text), c.expected) << c.text;
  }
}

TEST(EncodedWordsTest, MalformedWordsStayAsTheyStand) {
  for (const auto& c : std::vector<Case>{
           {"=?x?q?A?= then =?broken", "A then =?broken"},
           {"a =?x?q?unfinished", "a =?x?q?unfinished"},
           {"Re: =?iso-8859-1?X?abc?= done", "Re: =?iso-8859-1?X?abc?= done"},  // no such encoding
           {"=?broken =?x?q?ok?=", "=?broken ok"},  // a stray "=?" does not swallow the next word
           {"=?x?q?two words?=", "=?x?q?two words?="},
           {"=??q?a?=", "=??q?a?="},
       }) {
    EXPECT_EQ(DecodeEncodedWords(c.text), c.expected) << c.text;
  }
}

TEST(EncodedWordsTest, DecodedTextIsNotReadAgain) {
  EXPECT_EQ(DecodeEncodedWords("=?x?B?PT94P3E/eT89?="), "=?x?q?y?=");
  EXPECT_EQ(DecodeEncodedWords("=?utf-8?q?=3D=3Fx=3Fq=3Fy=3F=3D?="), "=?x?q?y?=");
}

}  // namespace
}  // namespace tw
