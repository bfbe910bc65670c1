/*
 * Follows the timed copy of an unfinished composition from its first write to its end. Each test
 * drives DraftRecovery through Tick and then finishes it by Close, by Saved or by plain
 * destruction. Results are read from the Unfinished mailbox file, through KeysInFile and a second
 * TDataMain, so what data_ still holds in memory does not count as written.
 */
#include "compose/draft_recovery.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "compose/composition_record.h"
#include "store/store_fixture.h"

namespace tw {
namespace {

using Keys = std::vector<std::string>;

class DraftRecoveryTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    unfinished_ = UnfinishedMailboxPath();
    fields_.to = "ann@example.org";
    fields_.subject = "Long letter";
    fields_.body = {"Dear Ann,"};
  }

  // What another program finds in the file, without this process's cache.
  cTW3Message OnDisk(const std::string& key) {
    TDataMain reader;
    TQDB* mailbox = nullptr;
    cTW3Message message;
    // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning a message cannot do.
    EXPECT_TRUE(reader.OpenMailbox(unfinished_, "test", mailbox));
    EXPECT_TRUE(reader.FetchMessage(*mailbox, key, -1, true, message));
    reader.ReleaseMailbox(mailbox);
    return message;
  }

  std::string unfinished_;
  ComposedFields fields_;
};

TEST_F(DraftRecoveryTest, CopyIsWrittenReplacedAndRemovedOnClose) {
  // The main window shows Unfinished all along: the copy must still reach the disk.
  ASSERT_TRUE(data_.OpenCurrentMailbox(unfinished_));
  DraftRecovery recovery(data_);
  // The second argument tells Tick whether there are changes. False still returns true, so success
  // alone does not prove that a copy exists; CopyKey does.
  ASSERT_TRUE(recovery.Tick(fields_, false));
  EXPECT_EQ(recovery.CopyKey(), "");  // nothing typed, nothing written

  ASSERT_TRUE(recovery.Tick(fields_, true));
  const std::string key = recovery.CopyKey();
  EXPECT_EQ(KeysInFile(unfinished_), Keys{key});
  cTW3Message copy = OnDisk(key);
  EXPECT_EQ(copy.Subject, "Long letter");
  EXPECT_NE(std::find(copy.Headers.begin(), copy.Headers.end(), kRecoveredHeader), copy.Headers.end());

  fields_.body.push_back("more text");
  ASSERT_TRUE(recovery.Tick(fields_, true));
  EXPECT_EQ(recovery.CopyKey(), key);
  EXPECT_EQ(KeysInFile(unfinished_), Keys{key});
  EXPECT_EQ(OnDisk(key).Body, fields_.body);

  recovery.Close();
  EXPECT_EQ(KeysInFile(unfinished_), Keys{});
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(DraftRecoveryTest, ASaveReplacesTheCopy) {
  DraftRecovery recovery(data_);
  ASSERT_TRUE(recovery.Tick(fields_, true));
  cSaveInfo save;
  ASSERT_TRUE(SaveComposition(data_, fields_, SaveKind::kForLater, save));
  // Called only once the save has succeeded. After both steps the file holds the saved message's
  // key alone.
  recovery.Saved();
  EXPECT_EQ(KeysInFile(unfinished_), Keys{save.key});
  EXPECT_TRUE(OnDisk(save.key).Headers.size() == 1u);  // the saved message is no recovered draft
}

TEST_F(DraftRecoveryTest, ACrashLeavesTheCopy) {
  std::string key;
  {
    DraftRecovery recovery(data_);
    ASSERT_TRUE(recovery.Tick(fields_, true));
    key = recovery.CopyKey();
  }  // destroyed without Close: the program died
  // Drops data_'s hold on its mailboxes, so the copy has to survive in the file itself.
  data_.ReleaseAllMailboxes();
  EXPECT_EQ(KeysInFile(unfinished_), Keys{key});
  EXPECT_EQ(OnDisk(key).Body, fields_.body);
}

}  // namespace
}  // namespace tw
