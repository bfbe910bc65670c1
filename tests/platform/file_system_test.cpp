// What the program leaves on disk: every file it creates is private (0600),
// every folder 0700, and a file that replaces another (by a durable write, a
// move or a copy, on one file system or across two) takes over the replaced
// file's mode.
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "support/temp_folder.h"

namespace tw {
namespace {

using testing::ReadTestFile;
using testing::TempFolder;

// Permission bits with setuid, setgid and sticky, without the file type. A failed stat gives 0,
// which matches no mode expected here, so a missing file fails the check.
unsigned ModeOf(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

// A folder on another file system than `than`, or "" when there is none.
std::string FolderOnAnotherFileSystem(const std::string& than) {
  struct stat here, shm;
  // Device numbers tell file systems apart. With the same one on both sides a plain rename would
  // succeed, and the move across file systems would go untested.
  if (::stat(than.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev) return "";
  std::string made = MakeTempFile("tidewing-test-", "/dev/shm");
  // The temporary file only supplies an unused name: it is removed and a folder made in its place.
  if (made.empty() || !RemoveFile(made) || !CreateDirectory(made)) return "";
  return made;
}

TEST(FileSystemTest, NewFilesAndFoldersArePrivate) {
  TempFolder folder;
  ASSERT_TRUE(CreateDirectory(folder.File("one")));
  ASSERT_TRUE(CreateDirectories(folder.File("two/levels")));
  ASSERT_TRUE(WriteFileAtomically(folder.File("settings.ini"), "[A]\r\n"));
  ASSERT_TRUE(CopyFile(folder.File("settings.ini"), folder.File("saved copy")));
  std::string made = MakeTempFile("scratch", folder.Path());
  // Both levels of the nested folder are listed, since the one made on the way must be private
  // too.
  struct Case {
    std::string path;
    unsigned mode;
  } cases[] = {{folder.File("one"), 0700},         {folder.File("two"), 0700},
               {folder.File("two/levels"), 0700},  {folder.File("settings.ini"), 0600},
               {folder.File("saved copy"), 0600},  {made, 0600}};
  for (const Case& c : cases) EXPECT_EQ(c.mode, ModeOf(c.path)) << c.path;
}

TEST(FileSystemTest, SyncingAFileSystemNeedsAPathOnIt) {
  TempFolder folder;
  ASSERT_TRUE(WriteFileAtomically(folder.File("saved.bin"), "data"));
  EXPECT_TRUE(SyncFileSystemOf(folder.Path()));
  EXPECT_TRUE(SyncFileSystemOf(folder.File("saved.bin")));
  // A path that does not exist leads to no file system, so the call must report failure.
  EXPECT_FALSE(SyncFileSystemOf(folder.File("missing")));
}

TEST(FileSystemTest, AReplacingFileKeepsTheReplacedFilesMode) {
  TempFolder folder;
  std::string other_fs = FolderOnAnotherFileSystem(folder.Path());
  struct Case {
    const char* name;
    std::function<bool(const std::string& target)> replace;
  } cases[] = {
      {"durable write", [&](const std::string& target) { return WriteFileAtomically(target, "new"); }},
      {"copy", [&](const std::string& target) {
         return WriteFileAtomically(folder.File("source"), "new") && CopyFile(folder.File("source"), target);
       }},
      {"move within the file system", [&](const std::string& target) {
         // The source is a fresh 0600 file, so a result of 0640 or 0644 can only come from the
         // target.
         std::string source = MakeTempFile("source", folder.Path());
         return WriteFileAtomically(source, "new") && MoveFileReplacing(source, target);
       }},
      {"move from another file system", [&](const std::string& target) {
         std::string source = MakeTempFile("source", other_fs);
         return WriteFileAtomically(source, "new") && MoveFileReplacing(source, target);
       }},
  };
  for (const Case& c : cases) {
    if (other_fs.empty() && std::string(c.name).find("another") != std::string::npos) continue;
    // 0600 is also the mode of new files, so that round alone could not show the mode being taken
    // over; 0640 and 0644 do.
    for (unsigned mode : {0600u, 0640u, 0644u}) {
      SCOPED_TRACE(std::string(c.name) + " over mode " + std::to_string(mode));
      std::string target = folder.File("target");
      ASSERT_TRUE(WriteFileAtomically(target, "old"));
      // The target left by the previous round may have another mode, so it is set anew each time;
      // chmod is not narrowed by the umask.
      ASSERT_EQ(0, ::chmod(target.c_str(), mode));
      ASSERT_TRUE(c.replace(target));
      EXPECT_EQ("new", ReadTestFile(target));
      EXPECT_EQ(mode, ModeOf(target));
    }
  }
  if (!other_fs.empty()) {
    // A move across file systems has to copy and then delete, so the source folder must end up
    // empty.
    EXPECT_TRUE(ListDirectory(other_fs).empty()) << "the moved file stays behind";
    RemoveTree(other_fs);
  }
}

TEST(FileSystemTest, AFileMovedToANewPlaceKeepsItsOwnMode) {
  TempFolder folder;
  std::string from = folder.File("box.twm");
  ASSERT_TRUE(WriteFileAtomically(from, "mail"));
  // 0640 differs from the 0600 of a new file, so a move that lost the mode would be caught.
  ASSERT_EQ(0, ::chmod(from.c_str(), 0640));
  ASSERT_TRUE(MoveFileReplacing(from, folder.File("moved.twm")));
  EXPECT_EQ(0640u, ModeOf(folder.File("moved.twm")));
}

}  // namespace
}  // namespace tw
