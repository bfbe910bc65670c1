/*
 * Checks the conversion of plain body lines to HTML lines: two opening lines, then one output line
 * for each input line, with markup characters escaped and one web address linked.
 */
#include "mime/text_to_html.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Lines = std::vector<std::string>;

// The CRLF inside the tag is part of the expected output, within a single list element.
std::string Link(const std::string& address) { return "<a\r\nhref=\"" + address + "\">" + address + "</a>"; }

TEST(TextToHtmlTest, EmptyBodyGivesTheOpeningLinesOnly) { EXPECT_EQ(TextToHtml({}), (Lines{"<html>", "<body>"})); }

TEST(TextToHtmlTest, KeepsLinesAndLeadingBlanks) {
  // "<br>" starts every line but the first, and only leading blanks become "&nbsp;"; inner tabs
  // and double blanks stay.
  EXPECT_EQ(TextToHtml({"first", "   ", "  indented\ttab  inside", ""}),
            (Lines{"<html>", "<body>", "first", "<br>&nbsp;&nbsp;&nbsp;", "<br>&nbsp;&nbsp;indented\ttab  inside",
                   "<br>"}));
  EXPECT_EQ(TextToHtml({"   "}), (Lines{"<html>", "<body>", "&nbsp;&nbsp;&nbsp;"}));
}

TEST(TextToHtmlTest, LinksTheFirstWebAddressOfALine) {
  struct Case {
    std::string line;
    std::string expected;
  };
  for (const auto& c : std::vector<Case>{
           {"see http://example.com/a?b=1", "see " + Link("http://example.com/a?b=1")},
           {"http://a.org, and more", Link("http://a.org,") + " and more"},
           {"https://secure.org/x y", Link("https://secure.org/x") + " y"},
           {"http://one.org http://two.org", Link("http://one.org") + " http://two.org"},
           {"HTTP://LOUD.ORG www.example.com", "HTTP://LOUD.ORG www.example.com"},
           {"javascript:alert(1) ftp://files.org", "javascript:alert(1) ftp://files.org"},
       }) {
    // Index 2 is the first body line, after "<html>" and "<body>".
    EXPECT_EQ(TextToHtml({c.line}).at(2), c.expected) << c.line;
  }
}

TEST(TextToHtmlTest, MessageTextCannotBringMarkup) {
  Lines html = TextToHtml({"<script>alert('x')</script> & <img src=x>",
                           "http://x.org/\"><script>y</script>"});
  EXPECT_EQ(html[2], "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &lt;img src=x&gt;");
  // The quote is escaped inside href as well, so it cannot end the attribute early.
  EXPECT_EQ(html[3], "<br>" + Link("http://x.org/&quot;&gt;&lt;script&gt;y&lt;/script&gt;"));
}

}  // namespace
}  // namespace tw
