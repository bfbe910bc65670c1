#include "mime/content_types.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(ContentTypeForFileTest, UsesTheExtensionOfTheLastPathComponent) {
  EXPECT_EQ(ContentTypeForFile("/home/u/report.pdf"), "application/pdf");
  EXPECT_EQ(ContentTypeForFile("REPORT.PDF"), "application/pdf");
  EXPECT_EQ(ContentTypeForFile("photo.jpg"), "image/jpeg");
  EXPECT_EQ(ContentTypeForFile("index.html"), "text/html");
  EXPECT_EQ(ContentTypeForFile("notes.txt"), "text/plain");
}

TEST(ContentTypeForFileTest, UnknownOrMissingExtensionsAreOctetStreams) {
  for (const char* name : {"_cosa_", "file.unknownextension", "dir.d/noextension", "", "trailingdot."})
    EXPECT_EQ(ContentTypeForFile(name), "application/octet-stream") << name;
}

}  // namespace
}  // namespace tw
