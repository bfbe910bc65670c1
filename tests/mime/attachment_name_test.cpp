/*
 * Checks that attachment names are reduced to a single bounded file name, and that a subject
 * becomes an HTML file name.
 */
#include "mime/attachment_name.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(CleanAttachmentNameTest, NoNameCanPointOutsideItsFolder) {
  struct Case {
    std::string name;
    std::string expected;
  };
  // Forbidden characters are removed one by one and the dots stay, so "../../x" becomes "....x". A
  // name left with dots alone, as "/..//." is, becomes empty.
  for (const auto& c : std::vector<Case>{
           {"a/b:c.txt", "abc.txt"},
           {"../../x", "....x"},
           {"..\\..\\boot.ini", "....boot.ini"},
           {"..", ""},
           {".", ""},
           {"/..//.", ""},
           {"\\/:*?\"<>|", ""},
           {std::string("evil\0.txt", 9), "evil.txt"},
           {"line\r\nbreak.txt", "linebreak.txt"},
           {".hidden", ".hidden"},
           {"ok name (1).doc", "ok name (1).doc"},
       }) {
    EXPECT_EQ(CleanAttachmentName(c.name), c.expected) << c.name;
  }
}

TEST(CleanAttachmentNameTest, LongNamesKeepTheirExtension) {
  // The cut falls in the stem, before ".pdf".
  std::string cleaned = CleanAttachmentName(std::string(5000, 'a') + ".pdf");
  EXPECT_EQ(cleaned.size(), kMaxAttachmentNameLength);
  EXPECT_EQ(cleaned.substr(cleaned.size() - 4), ".pdf");
  EXPECT_EQ(CleanAttachmentName(std::string(300, 'b')).size(), kMaxAttachmentNameLength);
}

TEST(HtmlNameFromSubjectTest, ReplacesOrAddsTheExtension) {
  EXPECT_EQ(HtmlNameFromSubject("Newsletter"), "Newsletter.html");
  // Text after the last dot counts as the extension, so "5 released" is replaced.
  EXPECT_EQ(HtmlNameFromSubject("Version 2.5 released"), "Version 2.html");
  // A dot before a slash starts no extension.
  EXPECT_EQ(HtmlNameFromSubject("a.b/c"), "a.b/c.html");
  EXPECT_EQ(HtmlNameFromSubject(""), ".html");
}

}  // namespace
}  // namespace tw
