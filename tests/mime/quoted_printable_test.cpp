#include "mime/quoted_printable.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

struct Case {
  std::string text;
  bool underscore_is_space;
  std::string expected;
};

TEST(QuotedPrintableTest, DecodesTheTableOfCases) {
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

}  // namespace
}  // namespace tw
