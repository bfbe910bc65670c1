// The sent journal and the completion of filings it records: what a crash
// between a message going out and its mailboxes being written leaves, and
// how the next start files it instead of sending it again.
#include "tasks/interrupted_filings.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "rules/mailbox_paths.h"
#include "tasks/send_fixture.h"
#include "tasks/sent_journal.h"

namespace tw {
namespace {

using Keys = std::vector<std::string>;

class InterruptedFilingsTest : public testing::SendFixture {
 protected:
  Keys Journals() {
    Keys names;
    for (const std::string& name : ListDirectory(mail_root_))
      if (IsSentJournalName(name)) names.push_back(name);
    return names;
  }
};

TEST_F(InterruptedFilingsTest, FilesWhatWasSentAndLeavesTheRest) {
  struct Case {
    const char* what;
    bool in_sent_items_already;
    bool destinations_written;
    bool changed_since_sent;
    bool in_unsent_on_disk;
    int filed;
    Keys unsent_after;
    size_t sent_items_after;
  };
  const Case cases[] = {
      {"sent, neither mailbox written", false, false, false, true, 1, {}, 1},
      {"Sent Items written, Unsent not", true, true, false, true, 1, {}, 1},
      {"both written", true, true, false, false, 0, {}, 1},
      {"changed in Unsent since it went out", false, false, true, true, 0, {"TW35Msg_1"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveFile(unsent_);
    RemoveFile(sent_items_);
    Seed(unsent_, {"TW35Msg_1"});
    std::string fingerprint = c.changed_since_sent ? "0000000000000000-1" : FingerprintOf(unsent_, "TW35Msg_1");
    if (c.in_sent_items_already) Seed(sent_items_, {"TW35Msg_1"});
    if (!c.in_unsent_on_disk) RemoveFile(unsent_);
    {
      SentJournal journal(mail_root_);
      ASSERT_TRUE(journal.Add(unsent_, "TW35Msg_1", fingerprint));
      if (c.destinations_written) {
        ASSERT_TRUE(journal.MarkDestinationsWritten());
      }
    }  // the task is gone; its journal stays

    EXPECT_EQ(CompleteInterruptedFilings(data_, mail_root_), c.filed);
    EXPECT_EQ(KeysInFile(unsent_), c.unsent_after);
    EXPECT_EQ(KeysInFile(sent_items_).size(), c.sent_items_after);
    EXPECT_EQ(Journals(), Keys{});
    EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  }
}

// Killed after Sent Items was written and before the journal said so: the
// completion finds each message in Sent Items (under its key, or under
// another when its key was taken there) and only takes it out of Unsent.
TEST_F(InterruptedFilingsTest, AMessageAlreadyInSentItemsIsNotFiledAgain) {
  struct Case {
    const char* what;
    bool key_taken_in_sent_items;  // by another message, before the filing
    bool filed_before_the_crash;
    size_t sent_items_after;
  };
  const Case cases[] = {
      {"filed under its own key", false, true, 3},
      {"filed under another key", true, true, 4},
      {"another message under its key, itself never filed", true, false, 4},
  };
  const Keys keys = {"TW35Msg_1", "TW35Msg_2", "TW35Msg_3"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveFile(unsent_);
    RemoveFile(sent_items_);
    if (c.key_taken_in_sent_items) Seed(sent_items_, {"TW35Msg_2"});
    Seed(unsent_, keys);
    {
      SentJournal journal(mail_root_);
      for (const std::string& key : keys) {
        ASSERT_TRUE(journal.Add(unsent_, key, FingerprintOf(unsent_, key)));
        // As the task files it: moved afresh into Sent Items, which is
        // written, while Unsent is not.
        if (c.filed_before_the_crash) {
          ASSERT_TRUE(data_.MoveSingleMessage(unsent_, sent_items_, false, key));
        }
      }
    }
    data_.ReleaseAllMailboxes();

    EXPECT_EQ(CompleteInterruptedFilings(data_, mail_root_), 3);
    EXPECT_EQ(KeysInFile(unsent_), Keys{});
    EXPECT_EQ(KeysInFile(sent_items_).size(), c.sent_items_after);
    EXPECT_EQ(Journals(), Keys{});
  }
}

// A mailbox that cannot be read now keeps the journal for the next time;
// one that was deleted has nothing left to file and is not made again.
TEST_F(InterruptedFilingsTest, KeepsTheJournalWhileAMailboxCannotBeRead) {
  const std::string damaged = mail_root_ + "Damaged.twm";
  const std::string deleted = mail_root_ + "Deleted.twm";
  testing::WriteTestFile(damaged, "not a mailbox");
  {
    SentJournal journal(mail_root_);
    ASSERT_TRUE(journal.Add(damaged, "TW35Msg_1", "0000000000000000-1"));
    ASSERT_TRUE(journal.Add(deleted, "TW35Msg_2", "0000000000000000-1"));
  }

  EXPECT_EQ(CompleteInterruptedFilings(data_, mail_root_), 0);
  EXPECT_EQ(Journals().size(), 1u);
  EXPECT_FALSE(FileExists(deleted));
  RemoveFile(damaged);
  EXPECT_EQ(CompleteInterruptedFilings(data_, mail_root_), 0);
  EXPECT_EQ(Journals(), Keys{});
}

TEST_F(InterruptedFilingsTest, LeavesTheJournalOfARunningTaskAlone) {
  Seed(unsent_, {"TW35Msg_1"});
  SentJournal live(mail_root_);
  ASSERT_TRUE(live.Add(unsent_, "TW35Msg_1", FingerprintOf(unsent_, "TW35Msg_1")));

  EXPECT_EQ(CompleteInterruptedFilings(data_, mail_root_), 0);
  EXPECT_EQ(KeysInFile(unsent_), Keys{"TW35Msg_1"});
  EXPECT_EQ(Journals().size(), 1u);
  live.Remove();
  EXPECT_EQ(Journals(), Keys{});
}

TEST_F(InterruptedFilingsTest, JournalLinesKeepOddNamesAndDropACutOffLine) {
  const std::string elsewhere = home_.File("Other folder/Old.twm");
  std::string path;
  {
    SentJournal journal(mail_root_);
    ASSERT_TRUE(journal.Add(mail_root_ + "Work.FLD/Tab\there.twm", "key%with\ttab\nand line", "f1"));
    ASSERT_TRUE(journal.Add(elsewhere, "TW35Msg_2", "f2"));
    ASSERT_TRUE(journal.Sync());
    path = journal.Path();
  }
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text));
  ASSERT_TRUE(WriteFileAtomically(path, text + "Unsent.twm\tTW35Msg_3\tf3"));  // the write a crash cut off

  SentJournalContents contents;
  ASSERT_TRUE(ReadSentJournal(path, mail_root_, contents));
  ASSERT_EQ(contents.entries.size(), 2u);
  EXPECT_EQ(contents.entries[0].mailbox_path, mail_root_ + "Work.FLD/Tab\there.twm");
  EXPECT_EQ(contents.entries[0].key, "key%with\ttab\nand line");
  EXPECT_EQ(contents.entries[0].fingerprint, "f1");
  EXPECT_EQ(contents.entries[1].mailbox_path, elsewhere);
  EXPECT_FALSE(contents.destinations_written);
  // Kept relative: a mail folder that moved still finds its mailboxes.
  EXPECT_EQ(text.find(mail_root_), std::string::npos);
}

}  // namespace
}  // namespace tw
