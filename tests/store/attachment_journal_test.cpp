// Settling the attachment journal that a killed writer left: a noted file
// goes only when its mailbox on disk does not name it; whatever cannot be
// decided for certain stays.
#include "store/attachment_journal.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "qdb/qdb.h"
#include "store/message_stored_form.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using testing::ReadTestFile;
using testing::TempFolder;
using testing::WriteTestFile;

// Builds one journal entry: mailbox path, zero byte, file name, zero byte. The zeros are added as
// characters; as string literals they would end at once and add nothing.
std::string Record(const std::string& mailbox, const std::string& name) {
  return mailbox + '\0' + name + '\0';
}

class AttachmentJournalTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateDirectories(attachments_)); }

  // A mailbox with one message naming `names` in the attachments folder.
  void WriteMailbox(const std::string& path, const std::vector<std::string>& names) {
    cTW3Message message;
    message.Subject = "stored";
    // The message names its attachment by full path while the journal notes the bare file name, so
    // settling has to bring the two together.
    for (const std::string& name : names) message.Attachments.push_back(attachments_ + name);
    TQDB mailbox;
    mailbox.SetFileName(path);
    mailbox.Add("TW35Msg_1", tw3m_SaveToStream(message));
    mailbox.SetFileName("");
  }
  void WriteFiles(const std::vector<std::string>& names) {
    for (const std::string& name : names) WriteTestFile(attachments_ + name, "attachment");
  }
  std::string Journal() const { return attachments_ + kAttachmentJournalName; }

  // The members below take their paths from folder_, so it must stay declared before them.
  TempFolder folder_;
  std::string attachments_ = folder_.File("Attachments/");
  std::string stored_ = folder_.File("Stored.twm");
  std::string never_written_ = folder_.File("Never written.twm");
};

TEST_F(AttachmentJournalTest, SettlingRemovesOnlyNotedFilesThatNoStoredMessageNames) {
  WriteMailbox(stored_, {"kept.bin"});
  WriteTestFile(folder_.File("Damaged.twm"), "not a mailbox");
  WriteTestFile(folder_.File("outside"), "not in the attachments folder");
  WriteFiles({"kept.bin", "orphan.bin", "orphan (1).bin", "of damaged.bin", "unnoted.bin", "cut"});
  // The entries beyond the plain ones are cases to leave alone: a mailbox that cannot be read,
  // names that lead out of the folder or mean its parent, and a last entry cut off before its
  // closing zero, as a writer killed in mid-write would leave it.
  WriteTestFile(Journal(), Record(stored_, "kept.bin") + Record(stored_, "orphan.bin") +
                               Record(never_written_, "orphan (1).bin") + Record(never_written_, "never made.bin") +
                               Record(folder_.File("Damaged.twm"), "of damaged.bin") +
                               Record(never_written_, "../outside") + Record(never_written_, "..") +
                               never_written_ + '\0' + "cut");

  // The two are "orphan.bin", whose mailbox exists but does not name it, and "orphan (1).bin",
  // whose mailbox has no file. "never made.bin" is noted too, but there is nothing to remove and
  // it is not counted.
  EXPECT_EQ(SettleAttachmentJournal(attachments_), 2);
  EXPECT_FALSE(FileExists(attachments_ + "orphan.bin"));
  EXPECT_FALSE(FileExists(attachments_ + "orphan (1).bin"));
  for (const char* kept : {"kept.bin", "of damaged.bin", "unnoted.bin", "cut"})
    EXPECT_TRUE(FileExists(attachments_ + kept)) << kept;
  EXPECT_TRUE(FileExists(folder_.File("outside")));
  // The journal goes even though some noted files were kept, so a second run finds nothing to
  // settle.
  EXPECT_FALSE(FileExists(Journal()));
  EXPECT_EQ(SettleAttachmentJournal(attachments_), 0);
}

TEST_F(AttachmentJournalTest, NotesLastUntilClearedAndALeftJournalIsSettledFirst) {
  WriteFiles({"left.bin"});
  WriteTestFile(Journal(), Record(never_written_, "left.bin"));
  {
    // Constructing the journal settles the one left behind before any new note is taken; otherwise
    // old and new entries would mix.
    AttachmentJournal journal(attachments_);
    EXPECT_FALSE(FileExists(attachments_ + "left.bin"));
    EXPECT_FALSE(FileExists(Journal()));
    // Noting does not need the files to exist, and none of these do: a name can be noted before
    // its attachment is written. The second call appends to the first, in order.
    ASSERT_TRUE(journal.Note(stored_, {"a.bin", "b.bin"}));
    ASSERT_TRUE(journal.Note(stored_, {"c.bin"}));
    EXPECT_EQ(ReadTestFile(Journal()),
              Record(stored_, "a.bin") + Record(stored_, "b.bin") + Record(stored_, "c.bin"));
    journal.Clear();
    EXPECT_FALSE(FileExists(Journal()));
    // This note is left uncleared, so the check after the block is on the destructor and not on
    // Clear.
    ASSERT_TRUE(journal.Note(stored_, {"d.bin"}));
  }
  // Gone with the writer: its mailbox holds what it noted.
  EXPECT_FALSE(FileExists(Journal()));
}

}  // namespace
}  // namespace tw
