// The fetch journal's lines: written and read back whatever the names hold,
// and a line a crash cut off is not taken for a message.
#include "tasks/fetch_journal.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

TEST(FetchJournalTest, ReadsBackEveryFieldAndIgnoresALineCutOff) {
  testing::TempFolder folder;
  std::string path = FetchJournalPath(folder.File("popUIDL.dat"));
  EXPECT_EQ(FileNameOf(path), "popUIDL.journal");
  const std::vector<FetchJournalEntry> entries = {
      {false, "Work\tmail", "uid 1", folder.File("Mail/In box.twm"), "TW35Msg_1", "abc-10", {"/a/b c.pdf", "/a/%d"}},
      {true, "Home", "uid-2", folder.File("Mail/Inbox.twm"), "TW35Msg_2", "def-20", {}},
  };
  {
    FetchJournal journal(path);
    EXPECT_TRUE(journal.Empty());
    for (const FetchJournalEntry& entry : entries) ASSERT_TRUE(journal.Add(entry));
    ASSERT_TRUE(journal.Sync());
  }
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text));
  testing::WriteTestFile(path, text + "F\tWork\tuid-3\t/cut/off");
  std::vector<FetchJournalEntry> read;
  ASSERT_TRUE(ReadFetchJournal(path, read));
  EXPECT_EQ(read, entries);

  std::vector<FetchJournalEntry> none;
  ASSERT_TRUE(ReadFetchJournal(folder.File("missing.journal"), none));
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace tw
