#include "mime/iconv_converters.h"

#include <gtest/gtest.h>

#include <string>

namespace tw {
namespace {

TEST(IconvConvertersTest, OnlyPlainCharsetNamesReachIconv) {
  EXPECT_TRUE(IconvKnows("ISO-2022-KR"));
  EXPECT_TRUE(IconvKnows("utf-7"));
  // iconv would read these as a charset with options.
  EXPECT_FALSE(IconvKnows("UTF-8//IGNORE"));
  EXPECT_FALSE(IconvKnows("UTF-8//TRANSLIT"));
  EXPECT_FALSE(IconvKnows(""));
  EXPECT_FALSE(IconvKnows(std::string(200, 'A')));
}

TEST(IconvConvertersTest, ManyCharsetNamesKeepWorking) {
  // More names than the cache holds: the oldest give way, none is lost.
  for (int i = 0; i < 500; ++i) EXPECT_FALSE(IconvKnows("x-made-up-" + std::to_string(i)));
  bool exact = true;
  EXPECT_EQ(IconvToUtf8("KOI8-R", "\xF0", exact), "\xD0\x9F");
  EXPECT_TRUE(exact);
  EXPECT_EQ(IconvToUtf8("x-made-up-0", "abc", exact), "\xEF\xBF\xBD");
  EXPECT_FALSE(exact);
}

}  // namespace
}  // namespace tw
