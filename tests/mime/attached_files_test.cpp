/*
 * Checks that an attachment list derives names and content types from paths, and that saving an
 * item replaces the target file or throws MimeError.
 */
#include "mime/attached_files.h"

#include <gtest/gtest.h>

#include "mime/mime_error.h"
#include "platform/file_system.h"

namespace tw {
namespace {

TEST(AttachedFilesTest, AddTakesTheNameFromThePath) {
  TAttachedFiles files;
  TAttachedFile& first = files.Add("/home/user/Documents/report.pdf");
  // A backslash ends a folder name too, whatever the platform.
  TAttachedFile& second = files.Add("C:\\temp\\notes.txt");
  files.Add("plain");
  ASSERT_EQ(files.Count(), 3);
  EXPECT_EQ(&files[0], &first);  // items stay where they are as more are added
  EXPECT_EQ(first.FileName, "report.pdf");
  EXPECT_EQ(first.FullPath, "/home/user/Documents/report.pdf");
  EXPECT_EQ(first.ContentType, "application/pdf");
  EXPECT_EQ(second.FileName, "notes.txt");
  EXPECT_EQ(files[2].FileName, "plain");
  EXPECT_EQ(files[2].ContentType, "application/octet-stream");
}

TEST(AttachedFilesTest, SaveToFileWritesTheBytesAndReplaces) {
  std::string folder = MakeTempFile("mime_save");
  // The temporary file gives a unique name; it has to go before a folder can take that name.
  RemoveFile(folder);
  ASSERT_TRUE(CreateDirectory(folder));
  std::string path = folder + "/data.bin";
  // The old contents are longer than the new, so leftover bytes would show.
  ASSERT_TRUE(WriteFileAtomically(path, "old and longer contents"));

  TAttachedFile item;
  // The explicit length is needed because the data starts with a zero byte, where a C string would
  // end.
  item.Data = std::string("\x00\x01zero bytes kept", 16);
  item.SaveToFile(path);
  std::string contents;
  ASSERT_TRUE(ReadWholeFile(path, contents));
  EXPECT_EQ(contents, *item.Data);

  EXPECT_THROW(item.SaveToFile(folder + "/missing/folder/x"), MimeError);
  RemoveTree(folder);
}

TEST(AttachedFilesTest, SaveWithoutDataIsInvalid) {
  TAttachedFile outgoing;
  // Catching by hand lets the test compare the message as well as the type.
  try {
    outgoing.SaveToFile("/tmp/never-written");
    FAIL();
  } catch (const MimeError& error) {
    EXPECT_STREQ(error.what(), "Invalid op.");
  }
}

}  // namespace
}  // namespace tw
