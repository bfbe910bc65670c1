// The simple matcher and the pattern matcher of Filter, as tables.
#include "qdb/key_filter.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

struct FilterCase {
  const char* pattern;
  const char* key;
  bool accepted;
};

// A leading "<" lets other text come before the pattern and a trailing ">" lets it follow;
// elsewhere both are ordinary characters. Without them the key must both begin and end with the
// pattern, which is why "abcXabc" passes for "abc".
TEST(KeyFilterTest, SimpleMatcher) {
  const FilterCase cases[] = {
      {"abc", "abc", true},       {"abc", "abcXabc", true},   {"abc", "abcX", false},
      {"abc", "Xabc", false},     {"abc>", "abcdef", true},   {"abc>", "xabc", false},
      {"<abc", "xyzabc", true},   {"<abc", "abcx", false},    {"<abc>", "xxabcxx", true},
      {"<abc>", "ab", false},     {"ABC", "abc", true},       {"", "anything", true},
      {"<>", "anything", true},   {"a<b", "a<b", true},       {"aa", "aaa", true},
      {"a>b", "a>bz", true},
  };
  for (const FilterCase& c : cases)
    EXPECT_EQ(c.accepted, SimpleFilterMatch(c.key, c.pattern, false)) << c.pattern << " / " << c.key;
  EXPECT_FALSE(SimpleFilterMatch("abc", "ABC", true));
}

// "%" requires a word to start at that point and "&" requires one to end, so "news&" accepts
// "news, more" but not "newsy". The patterns "a^b", ":q" and "[abc" accept "zzz", with which they
// share nothing: a pattern that cannot be used lets keys through instead of hiding them.
TEST(KeyFilterTest, PatternMatcher) {
  const FilterCase cases[] = {
      {"^ab", "abc", true},         {"^ab", "cab", false},       {"bc$", "abc", true},
      {"bc$", "bcd", false},        {"a.c", "xabcx", true},      {"[0-9][0-9]", "msg42", true},
      {"[^a-z]", "abc", false},     {":d:d", "x12", true},       {":a", "123", false},
      {"%news", "big news", true},  {"%news", "bignews", false}, {"news&", "news, more", true},
      {"news&", "newsy", false},    {"\\\\.", "a.b", true},      {"\\\\.", "ab", false},
      {"A", "a", true},             {"a^b", "zzz", true},        {":q", "zzz", true},
      {"[abc", "zzz", true},
  };
  for (const FilterCase& c : cases)
    EXPECT_EQ(c.accepted, GrepFilterMatch(c.key, c.pattern, false)) << c.pattern << " / " << c.key;
  // The last argument turns on case sensitivity.
  EXPECT_FALSE(GrepFilterMatch("a", "A", true));
}

}  // namespace
}  // namespace tw
