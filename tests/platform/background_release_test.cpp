/*
 * Checks that removing a file and closing a handle may finish in the background, and that waiting
 * brings that work to its end. Files are made by size, then handed over.
 */
#include "platform/background_release.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace tw {
namespace {

void MakeFileOfSize(const std::string& path, off_t size) {
  testing::WriteTestFile(path, "x");
  // truncate creates no file, so the write above must come first; it then extends the one byte
  // with zeros.
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

TEST(BackgroundReleaseTest, SmallFilesGoAtOnceLargeOnesByTheTimeWeWait) {
  testing::TempFolder folder;
  MakeFileOfSize(folder.File("small"), 4096);
  MakeFileOfSize(folder.File("large"), off_t{64} << 20);
  RemoveFileLater(folder.File("small"));
  EXPECT_FALSE(FileExists(folder.File("small")));
  RemoveFileLater(folder.File("large"));
  WaitForBackgroundRelease();
  EXPECT_FALSE(FileExists(folder.File("large")));
}

TEST(BackgroundReleaseTest, AHeldFileStaysReadableAfterItIsReplaced) {
  testing::TempFolder folder;
  std::string path = folder.File("db");
  MakeFileOfSize(path, off_t{32} << 20);
  FileHandle held;
  ASSERT_TRUE(held.Open(path, FileHandle::Mode::kRead));
  testing::WriteTestFile(folder.File("new"), "new contents");
  ASSERT_TRUE(RenamePath(folder.File("new"), path));
  EXPECT_EQ(held.Size(), off_t{32} << 20) << "the old file lives on through the handle";
  CloseFileLater(std::move(held));
  // The handle was moved out, so the caller's object reads as closed before the background work is
  // waited for.
  EXPECT_FALSE(held.IsOpen());
  WaitForBackgroundRelease();
  EXPECT_EQ(testing::ReadTestFile(path), "new contents");
}

}  // namespace
}  // namespace tw
