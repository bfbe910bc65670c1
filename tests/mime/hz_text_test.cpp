#include "mime/hz_text.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(HzTextTest, ReadsEscapesAndGbRuns) {
  struct Case {
    std::string hz, utf8;
  };
  for (const auto& c : std::vector<Case>{
           {"~{VPND~}", "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文
           {"a~~b", "a~b"},
           {"one~\r\ntwo", "onetwo"},  // a "~" at the end of a line joins it to the next
           {"one~\ntwo", "onetwo"},
           {"~{VP\r\nab", "\xE4\xB8\xAD\r\nab"},  // an open run ends with its line
           {"", ""},
       }) {
    bool exact = true;
    EXPECT_EQ(HzToUtf8(c.hz, exact), c.utf8) << c.hz;
    EXPECT_TRUE(exact) << c.hz;
  }
}

TEST(HzTextTest, BytesHzDoesNotAllowAreReported) {
  struct Case {
    std::string hz, utf8;
  };
  for (const auto& c : std::vector<Case>{
           {"caf\xE9", "caf\xEF\xBF\xBD"},               // 8-bit outside a run
           {"~{V\x01~}", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a control byte inside a run
           {"a~xb", "a~xb"},                            // no such escape: the "~" stays
           {"~{V", "\xEF\xBF\xBD"},                    // cut off inside a character
       }) {
    bool exact = true;
    EXPECT_EQ(HzToUtf8(c.hz, exact), c.utf8) << c.hz;
    EXPECT_FALSE(exact) << c.hz;
  }
}

}  // namespace
}  // namespace tw
