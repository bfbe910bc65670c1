/*
 * Checks two readers of header parameters: PlainParameter takes ordinary name=value pairs, and
 * ExtendedParameter takes the starred and numbered forms, with results compared as UTF-8 bytes.
 * Both give nullopt when the parameter asked for isn't there.
 */
#include "mime/header_parameters.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(PlainParameterTest, ReadsTokensAndQuotedStrings) {
  // The semicolon and the escaped quotes inside `name` must not end its value, and the upper-case
  // CHARSET has to answer to a lower-case query.
  const std::string line = "Content-Type: text/plain; CHARSET=koi8-r; name=\"a;b \\\"c\\\".txt\"; x = spaced value ";
  EXPECT_EQ(PlainParameter(line, "charset"), "koi8-r");
  EXPECT_EQ(PlainParameter(line, "name"), "a;b \"c\".txt");
  EXPECT_EQ(PlainParameter(line, "x"), "spaced value");
  EXPECT_EQ(PlainParameter(line, "missing"), std::nullopt);
  EXPECT_EQ(PlainParameter("Content-Type: text/plain", "charset"), std::nullopt);
  EXPECT_EQ(PlainParameter("Content-Type: text/plain; name=\"unclosed", "name"), "unclosed");
}

TEST(ExtendedParameterTest, ReadsCharsetEscapesAndSections) {
  struct Case {
    std::string line;
    std::optional<std::string> value;
  };
  // %E9 in iso-8859-1 is U+00E9, so the bytes expected are C3 A9.
  for (const auto& c : std::vector<Case>{
           {"x; filename*=UTF-8''na%C3%AFve.pdf", "na\xC3\xAFve.pdf"},
           {"x; filename*=iso-8859-1'en'r%E9sum%E9.txt", "r\xC3\xA9sum\xC3\xA9.txt"},
           {"x; filename*=''100%25%zz.txt", "100%%zz.txt"},  // a bad escape stays
           {"x; filename*1=\"b.txt\"; filename*0*=utf-8''%C3%A9", "\xC3\xA9" "b.txt"},  // in any order
           {"x; filename*0=a; filename*2=c", "a"},  // a missing section ends the value
           {"x; filename*1=b", std::nullopt},       // no section 0
           {"x; filename=plain.txt", std::nullopt},
           {"x; filename*=koi8-r''%F0%D2%C9%D7%C5%D4", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
       }) {
    EXPECT_EQ(ExtendedParameter(c.line, "filename"), c.value) << c.line;
  }
}

}  // namespace
}  // namespace tw
