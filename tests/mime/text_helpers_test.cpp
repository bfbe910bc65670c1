/*
 * Checks line splitting and joining, then the case, trimming and blank-line helpers, which work on
 * bytes and not on characters.
 */
#include "mime/text_helpers.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitIntoLinesTest, AcceptsEveryLineEnd) {
  struct Case {
    std::string text;
    Lines lines;
  };
  // In "a\r\r\nb" the first CR ends "a" alone and the CRLF after it ends an empty line.
  for (const auto& c : std::vector<Case>{
           {"", {}},
           {"a", {"a"}},
           {"a\r\nb\r\n", {"a", "b"}},  // a final line end starts no empty line
           {"a\nb", {"a", "b"}},
           {"a\rb\r", {"a", "b"}},
           {"a\r\r\nb", {"a", "", "b"}},
           {"a\n\r\nb", {"a", "", "b"}},
           {"\r\n\r\n", {"", ""}},
           {std::string("z\0y\r\n", 5), {std::string("z\0y", 3)}},
       }) {
    EXPECT_EQ(SplitIntoLines(c.text), c.lines) << c.text;
  }
}

TEST(SplitIntoLinesTest, JoiningGivesTheTextBack) {
  std::string text = "From: a\r\n\r\nbody line\r\n.\r\n";
  // This holds only for text whose lines all end in CRLF, the last included, because joining
  // writes CRLF after each line.
  EXPECT_EQ(JoinLinesWithCrLf(SplitIntoLines(text)), text);
}

TEST(TextCaseTest, OnlyAsciiLettersChangeAndTrimTakesControlBytes) {
  EXPECT_EQ(UpperCase("Caf\xe9 z-A"), "CAF\xe9 Z-A");
  EXPECT_EQ(LowerCase("CAF\xc9 Z"), "caf\xc9 z");
  EXPECT_EQ(Trim("\t\r\n \x01 text \x1f\n"), "text");
  EXPECT_EQ(Trim("\xa0text\xa0"), "\xa0text\xa0");  // 160 is not a control byte
  EXPECT_TRUE(IsBlankLine(" \t\r"));
  EXPECT_FALSE(IsBlankLine(" x "));
}

}  // namespace
}  // namespace tw
