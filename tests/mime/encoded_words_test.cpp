#include "mime/encoded_words.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

struct Case {
  std::string text;
  std::string expected;
};

TEST(EncodedWordsTest, DecodesQAndBAndDropsUnknownLetters) {
  for (const auto& c : std::vector<Case>{
           {"=?iso-8859-1?q?Caf=E9_au_lait?=", "Caf\xe9 au lait"},
           {"=?iso-8859-1?B?TWFu?=", "Man"},
           {"=?utf-8?b?TWFu?=", "Man"},
           {"Re: =?iso-8859-1?X?abc?= done", "Re:  done"},
           {"plain subject", "plain subject"},
           {"a =?x?q?1?= =?x?q?2?= b", "a 1 2 b"},  // blanks between words stay
           {"=?x?B?PT94P3E/eT89?=", "y"},         // decodes to "=?x?q?y?=": decoded again
       }) {
    EXPECT_EQ(DecodeEncodedWords(c.text), c.expected) << c.text;
  }
}

TEST(EncodedWordsTest, StopsAtTheFirstMalformedWord) {
  for (const auto& c : std::vector<Case>{
           {"=?x?q?A?= then =?broken", "A then =?broken"},
           {"a =?x?q?unfinished", "a =?x?q?unfinished"},
           {"x =?nothing", "x =?nothing"},
       }) {
    EXPECT_EQ(DecodeEncodedWords(c.text), c.expected) << c.text;
  }
}

TEST(EncodedWordsTest, WordSplitAcrossAnEqualsSignIsFoundAgain) {
  // The decoded "?" joins the "=" before the word into a new "=?".
  EXPECT_EQ(DecodeEncodedWords("=" "=?x?q?=3Fx?q?Y?=" "?="), "Y");
}

}  // namespace
}  // namespace tw
