/*
 * Checks how address text is taken apart and put back together: single entries into address and
 * name, lists into entries, and whole lists into bare addresses or a uniform quoted form. Tables
 * of cases feed the first two groups, and each failure prints its input. The recurring rule is
 * that commas and brackets inside quotes belong to the name.
 */
#include "mime/addresses.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

struct EntryCase {
  std::string entry;
  std::string address;
  std::string name;
};

TEST(AddressEntryTest, SplitsAddressAndName) {
  for (const auto& c : std::vector<EntryCase>{
           {"John Smith <John@Example.com>", "John@Example.com", "John Smith"},
           {"\"Smith, John\" <js@example.com>", "js@example.com", "Smith, John"},
           {"js@example.com (John Smith)", "js@example.com", "John Smith"},
           {"  js@example.com  ", "js@example.com", "js@example.com"},
           {"'Jo' <jo@x.org> (work)", "jo@x.org", "work"},
           {") js@x.org", ") js@x.org", ") js@x.org"},  // a ")" before every "(" is left alone
       }) {
    // The flag only adds the enclosing marks, angle brackets for an address and double quotes for
    // a name.
    EXPECT_EQ(BareAddress(c.entry, false), c.address) << c.entry;
    EXPECT_EQ(BareAddress(c.entry, true), "<" + c.address + ">") << c.entry;
    EXPECT_EQ(DisplayName(c.entry, false), c.name) << c.entry;
    EXPECT_EQ(DisplayName(c.entry, true), "\"" + c.name + "\"") << c.entry;
  }
}

TEST(SplitAddressListTest, SplitsOnlyAtCommasOutsideQuotesCommentsAndBrackets) {
  using Entries = std::vector<std::string>;
  struct Case {
    std::string text;
    Entries entries;
  };
  // Empty pieces between commas are dropped. A group loses its label and semicolon and yields its
  // members, so one without members yields no entries.
  for (const auto& c : std::vector<Case>{
           {"\"Doe, John\" <john@example.org>, ann@example.org",
            {"\"Doe, John\" <john@example.org>", "ann@example.org"}},
           {"ann@x.org (Smith, Ann), bob@x.org", {"ann@x.org (Smith, Ann)", "bob@x.org"}},
           {"<@relay,@hop:ann@x.org>, bob@x.org", {"<@relay,@hop:ann@x.org>", "bob@x.org"}},
           {"\"Say \\\"hi, there\\\"\" <a@x.org>, b@x.org", {"\"Say \\\"hi, there\\\"\" <a@x.org>", "b@x.org"}},
           {"a@x.org,, ,b@x.org,", {"a@x.org", "b@x.org"}},
           {"Team: a@x.org, b@x.org;, c@x.org", {"a@x.org", "b@x.org", "c@x.org"}},  // a group
           {"undisclosed-recipients:;", {}},
           {"\"unclosed, a@x.org", {"\"unclosed", "a@x.org"}},  // a quote without its pair is text
       }) {
    EXPECT_EQ(SplitAddressList(c.text), c.entries) << c.text;
  }
}

TEST(AddressEntryTest, BracketsAndParenthesesInsideQuotesAreName) {
  // The quoted "<b>" comes first, so taking the first bracket would give "b" instead of the
  // address.
  EXPECT_EQ(BareAddress("\"a <b> c\" <real@x.org>", false), "real@x.org");
  EXPECT_EQ(DisplayName("\"Doe (Sales), John\" <j@x.org>", false), "Doe (Sales), John");
}

TEST(StripQuotesTest, RemovesOneEnclosingPair) {
  EXPECT_EQ(StripQuotes("\"a.txt\""), "a.txt");
  EXPECT_EQ(StripQuotes("'a.txt'"), "a.txt");
  // One pair goes per call, so a doubly quoted text keeps its inner pair; a lone quote leaves an
  // empty string.
  EXPECT_EQ(StripQuotes("\"\"a\"\""), "\"a\"");
  EXPECT_EQ(StripQuotes("\""), "");
  EXPECT_EQ(StripQuotes(""), "");
  EXPECT_EQ(RemoveChar("a-b-c", '-'), "abc");
}

TEST(ParseAddressListTest, CommaInsideAQuotedNameDoesNotSplit) {
  // The result holds bare addresses in lower case, without names.
  EXPECT_EQ(ParseAddressList("\"Smith, John\" <JS@Example.com>, Ann <ann@x.org>"),
            (std::vector<std::string>{"js@example.com", "ann@x.org"}));
  EXPECT_EQ(ParseAddressList("a@b.c"), (std::vector<std::string>{"a@b.c"}));
  // A semicolon separates entries as a comma does.
  EXPECT_EQ(ParseAddressList("\"Doe, J\" <J@x.org>; ann@x.org"), (std::vector<std::string>{"j@x.org", "ann@x.org"}));
  EXPECT_TRUE(ParseAddressList("   ").empty());
}

TEST(NormalizeAddressListTest, RewritesEachEntry) {
  // The quoted name goes with its quotes; a name in parentheses stays.
  // The quoted name is kept, comma and all; a name in parentheses too.
  EXPECT_EQ(NormalizeAddressList("\"Smith, John\" <js@example.com>, ann@x.org (Ann)"),
            "\"Smith, John\" <js@example.com>, \"Ann\" <ann@x.org>");
  EXPECT_EQ(NormalizeAddressList("=?iso-8859-1?q?Jos=E9?= <j@x.org>"), "\"Jos\xC3\xA9\" <j@x.org>");
  // The encoded text decodes to a name with its own quotes and a comma; the result has one pair of
  // quotes, and that comma does not split the entry.
  EXPECT_EQ(NormalizeAddressList("=?utf-8?q?=22Doe=2C_J=22?= <j@x.org>"), "\"Doe, J\" <j@x.org>");
  EXPECT_EQ(NormalizeAddressList("bob@x.org"), "\"bob@x.org\" <bob@x.org>");
}

}  // namespace
}  // namespace tw
