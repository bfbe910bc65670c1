// The small XML reader: what a settings file needs is read, everything that
// could fetch, expand or exhaust is refused with a reason.
#include "transport/xml_reader.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// Feeds short documents to ReadXml and checks either the tree it returns or the reason it gives
// for refusing. One test reads a document that mixes the accepted constructs, one walks a table of
// refused inputs, and the last sets its own limits on depth and element count. Results come back
// in the returned XmlDocument: `read` tells success, `root` holds the tree and `error` the reason.
TEST(XmlReaderTest, ReadsElementsAttributesTextAndReferences) {
  // The text starts with a UTF-8 byte order mark, and comments stand before, inside and after the
  // root; none of them may disturb the result.
  XmlDocument document = ReadXml(
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a comment -->\n"
      "<c:root xmlns:c=\"urn:x\" version='1.1'>\n"
      "  <item type=\"a &amp; b\">one &lt;two&gt; &#65;&#x42;&#xE9;</item>\n"
      "  <item type=\"empty\"/>\n"
      "  <!-- skipped --><data><![CDATA[<raw> & text]]></data>\n"
      "</c:root>\n<!-- after -->\n");
  // Stops the test here on failure, since every later check looks into the tree.
  ASSERT_TRUE(document.read) << document.error;
  // The prefix is dropped: `c:root` is found as "root".
  EXPECT_EQ(document.root.name, "root");
  EXPECT_EQ(document.root.Attribute("version"), "1.1");
  // Also an assertion, because element [1] is used below.
  ASSERT_EQ(document.root.Children("item").size(), 2u);
  EXPECT_EQ(document.root.Child("item")->Attribute("type"), "a & b");
  // ChildText takes the first "item". &#65; is A, &#x42; is B, and &#xE9; becomes the two UTF-8
  // bytes C3 A9.
  EXPECT_EQ(document.root.ChildText("item"), "one <two> AB\xC3\xA9");
  EXPECT_EQ(document.root.Children("item")[1]->Attribute("type"), "empty");
  EXPECT_EQ(document.root.ChildText("data"), "<raw> & text");
  // A missing child or attribute reads as an empty string, the same as one that is present but
  // empty.
  EXPECT_EQ(document.root.ChildText("missing"), "");
  EXPECT_EQ(document.root.Attribute("missing"), "");
}

TEST(XmlReaderTest, RefusesWhatItCannotReadSafely) {
  const struct {
    const char* name;
    std::string text;
    // Only a part of the message is compared, so the wording around it may change.
    const char* error_part;
  } cases[] = {
      {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>", "document type"},
      {"document type alone", "<!DOCTYPE r><r/>", "document type"},
      {"undeclared entity", "<r>&x;</r>", "entity 'x'"},
      {"bare ampersand", "<r>a & b</r>", "'&'"},
      {"character reference out of range", "<r>&#x110000;</r>", "does not exist"},
      {"character reference zero", "<r>&#0;</r>", "does not exist"},
      {"character reference not a number", "<r>&#12a;</r>", "not a number"},
      {"unclosed element", "<r><a></a>", "not closed"},
      {"wrong closing name", "<r><a></b></r>", "closed by another name"},
      {"second root", "<r/><s/>", "does not end"},
      {"text only", "hello", "no element"},
      {"empty", "", "no element"},
      {"attribute without quotes", "<r a=1/>", "no quoted value"},
      {"attribute holding <", "<r a=\"<\"/>", "'<'"},
      {"unterminated comment", "<r><!-- </r>", "ends inside"},
      {"unterminated CDATA", "<r><![CDATA[ </r>", "CDATA"},
      {"declaration inside", "<r><!ENTITY x \"y\"></r>", "declaration"},
      {"too deep", [] {
         std::string nested;
         // 40 levels must be refused, so the default depth limit has to stay below 40.
         for (int i = 0; i < 40; ++i) nested += "<a>";
         for (int i = 0; i < 40; ++i) nested += "</a>";
         return nested;
       }(), "too deeply"},
      {"too many elements", "<r>" + [] {
         std::string many;
         // With the enclosing <r> this makes 10002 elements, which the default count limit must
         // refuse.
         for (int i = 0; i < 10001; ++i) many += "<a/>";
         return many;
       }() + "</r>", "too many"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument document = ReadXml(c.text);
    EXPECT_FALSE(document.read);
    EXPECT_NE(document.error.find(c.error_part), std::string::npos) << document.error;
  }
}

TEST(XmlReaderTest, LimitsAreTheCallers) {
  // Three levels against a limit of two; the count limit of 100 plays no part.
  XmlDocument document = ReadXml("<a><b><c/></b></a>", XmlLimits{2, 100});
  EXPECT_FALSE(document.read);
  // Two levels and two elements meet both limits exactly and are still accepted; the next line's
  // third element is one too many.
  EXPECT_TRUE(ReadXml("<a><b/></a>", XmlLimits{2, 2}).read);
  EXPECT_FALSE(ReadXml("<a><b/><b/></a>", XmlLimits{2, 2}).read);
}

}  // namespace
}  // namespace tw
