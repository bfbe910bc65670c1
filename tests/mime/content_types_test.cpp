/*
 * Checks how a file name is turned into a content type, and how the two kinds of type file are
 * read into a table from extension to type. The readers are run on temporary files that the
 * fixture writes and removes. Extensions are matched without regard to case, and whatever gives no
 * usable extension falls back to a default or is skipped.
 */
#include "mime/content_types.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"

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
  // The dot in "dir.d" belongs to a directory and does not count, and a trailing dot leaves an
  // empty extension.
  for (const char* name : {"_cosa_", "file.unknownextension", "dir.d/noextension", "", "trailingdot."})
    EXPECT_EQ(ContentTypeForFile(name), "application/octet-stream") << name;
}

class TypeFileTest : public ::testing::Test {
 protected:
  // Call this once per test: path_ holds a single file, and TearDown removes only that one.
  std::string WriteTemp(const std::string& contents) {
    path_ = MakeTempFile("mime_types");
    EXPECT_TRUE(WriteFileAtomically(path_, contents));
    return path_;
  }
  void TearDown() override { RemoveFile(path_); }

 private:
  std::string path_;
};

TEST_F(TypeFileTest, ReadsMimeTypesLines) {
  ContentTypeTable table = ReadMimeTypesFile(WriteTemp(
      "# comment pdf\n"
      "application/pdf\t\t\tpdf\n"
      "image/jpeg jpeg jpg JPE\n"
      "application/x-empty\n"
      "\n"));
  EXPECT_EQ(table, (ContentTypeTable{{"pdf", "application/pdf"},
                                     {"jpeg", "image/jpeg"},
                                     {"jpg", "image/jpeg"},
                                     {"jpe", "image/jpeg"}}));
}

TEST_F(TypeFileTest, ReadsPlainExtensionGlobsWithTheHighestWeightFirst) {
  // Weight 80 beats 50 for "txt", and the ":cs" flag does not keep "pdf" out. Only globs of the
  // form "*." plus plain letters give entries.
  ContentTypeTable table = ReadGlobs2File(WriteTemp(
      "# glob weights\n"
      "80:text/x-special:*.txt\n"
      "50:text/plain:*.txt\n"
      "50:application/pdf:*.pdf:cs\n"
      "50:text/x-makefile:makefile\n"
      "50:application/x-backup:*~\n"
      "50:text/x-c:*.[ch]\n"
      "broken line\n"));
  EXPECT_EQ(table, (ContentTypeTable{{"txt", "text/x-special"}, {"pdf", "application/pdf"}}));
}

TEST(ContentTypeFileTest, MissingFileGivesAnEmptyTable) {
  EXPECT_TRUE(ReadMimeTypesFile("/nonexistent/mime.types").empty());
  EXPECT_TRUE(ReadGlobs2File("/nonexistent/globs2").empty());
}

}  // namespace
}  // namespace tw
