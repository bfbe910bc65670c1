// Clearing what crashed or failed writes left in the mail tree at start-up:
// the engine's hidden working files go, wherever the tree holds mailboxes;
// files in use, and anything that is not a working file, stay.
#include "store/stale_working_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "qdb/qdb.h"
#include "qdb/working_files.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::TempFolder;
using testing::WriteTestFile;

class StaleWorkingFilesTest : public ::testing::Test {
 protected:
  std::string Root() const { return WithTrailingSlash(folder_.Path()); }
  // Looks in the one folder given and not below it. An empty argument means the root itself.
  std::vector<std::string> WorkingFilesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const std::string& name : ListDirectory(Root() + folder))
      if (IsWorkingFileName(name)) names.push_back(name);
    return names;
  }

  TempFolder folder_;
};

TEST_F(StaleWorkingFilesTest, LeftoversGoEverywhereInTheTreeAndNothingElseDoes) {
  ASSERT_TRUE(CreateDirectories(Root() + "Work.FLD/Deep.FLD"));
  ASSERT_TRUE(CreateDirectory(Root() + "Photos"));
  // Each name is a dot, one of QDB, QIX, QDT or QDD, and exactly six letters or digits. They lie
  // in the root and one and two .FLD folders deep.
  const char* leftovers[] = {".QDBa1b2c3", ".QIXa1b2c3", ".QDTzz9zz9", ".QDD000000", "Work.FLD/.QDBWORK01",
                             "Work.FLD/.QIXWORK01", "Work.FLD/Deep.FLD/.QDD123abc"};
  // Each name misses one condition: eight characters after the prefix, no leading dot, hyphens
  // among the six characters, or an unknown prefix. The one in Photos is well formed but stays
  // because that folder has no .FLD ending and is not searched.
  const char* kept[] = {"Box.twm",     "readme.txt",        ".QDBtoolong1", "QDBabcdef",  ".QDB-bc-de",
                        ".QABabcdef",  "Photos/.QDBa1b2c3", "Work.FLD/Lists.twm"};
  for (const char* name : leftovers) WriteTestFile(Root() + name, "left by a crash");
  for (const char* name : kept) WriteTestFile(Root() + name, "keep");
  EXPECT_EQ(7, RemoveStaleWorkingFiles(Root()));
  for (const char* name : leftovers) EXPECT_FALSE(FileExists(Root() + name)) << name;
  for (const char* name : kept) EXPECT_TRUE(FileExists(Root() + name)) << name;
  EXPECT_EQ(0, RemoveStaleWorkingFiles(Root()));
}

TEST_F(StaleWorkingFilesTest, TheWorkingFilesOfAnOpenDatabaseStay) {
  TQDB open;
  open.SetFileName(Root() + "Open.twm");
  open.Add("a", "kept while open");
  // Makes sure the open database really has working files. Without them the zero below would prove
  // nothing.
  ASSERT_EQ(2u, WorkingFilesIn("").size());
  EXPECT_EQ(0, RemoveStaleWorkingFiles(Root()));
  EXPECT_EQ(2u, WorkingFilesIn("").size());
  // Closing writes the entry back to Open.twm, so the count of 1 shows that the cleaning did no
  // harm to the open database.
  open.SetFileName("");
  TQDB reopened;
  reopened.SetFileName(Root() + "Open.twm");
  EXPECT_EQ(1, reopened.Count());
}

TEST_F(StaleWorkingFilesTest, ACrashedProcesssWorkingFilesGoAndTheMailboxStillReads) {
  ASSERT_TRUE(CreateDirectory(Root() + "Work.FLD"));
  std::string path = Root() + "Work.FLD/Lists.twm";
  {
    // The seed must be closed before the fork, so that "kept" is in the mailbox file itself and
    // the child starts from it.
    TQDB seed;
    seed.SetFileName(path);
    seed.Add("kept", "written back");
  }
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TQDB db;
    db.SetFileName(path);
    db.Add("lost", "never written back");
    ::_exit(0);  // no close: as if the process had crashed
  }
  int status = 0;
  // Waiting for the child makes sure that it has ended and no longer holds its working files.
  // Counted earlier, they might not exist yet or still be in use.
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_EQ(2u, WorkingFilesIn("Work.FLD").size());
  // The same two files that stay for an open database go here, because the process that used them
  // is gone.
  EXPECT_EQ(2, RemoveStaleWorkingFiles(Root()));
  EXPECT_THAT(WorkingFilesIn("Work.FLD"), IsEmpty());
  TQDB reader;
  reader.SetFileName(path);
  std::vector<std::string> keys;
  reader.GetKeyList(keys);
  // The entry "lost" was never written back to the mailbox, so removing the leftovers gives it up
  // and leaves the last saved content.
  EXPECT_THAT(keys, ElementsAre("kept"));
}

TEST_F(StaleWorkingFilesTest, AMissingOrEmptyRootRemovesNothing) {
  EXPECT_EQ(0, RemoveStaleWorkingFiles(""));
  EXPECT_EQ(0, RemoveStaleWorkingFiles(Root() + "absent/"));
}

}  // namespace
}  // namespace tw
