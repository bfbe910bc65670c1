// The message commands and the listing on real mailbox files.
#include "mainwindow/message_operations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "mainwindow/mailbox_listing.h"
#include "store/store_fixture.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Every test gets a freshly built folder tree, with the Inbox and the Trash addressed by their
// paths. The tests seed the files first and then open one as the current mailbox of data_, which
// is the object the commands work on.
class MessageOperationsTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    BuildTree();
  }
  std::string Inbox() const { return mail_root_ + "Inbox.twm"; }
  std::string Trash() const { return mail_root_ + "Trash.twm"; }

  TQDB& OpenInbox() {
    EXPECT_TRUE(data_.OpenCurrentMailbox(Inbox()));
    return *data_.CurrentMailbox();
  }
  // Fetches the message again, so a test sees the flag that was stored and not the one a command
  // returned. The checks in this helper are EXPECT because ASSERT can only be used in functions
  // returning void.
  bool StoredRead(TQDB& mailbox, const std::string& key) {
    cTW3Message message;
    EXPECT_TRUE(data_.FetchMessage(mailbox, key, -1, false, message));
    return message.IsRead;
  }
};

TEST_F(MessageOperationsTest, MarkingAMixedSelectionReadChangesOnlyTheUnreadOnes) {
  Seed(Inbox(), {"TW35Msg_1", "TW35Msg_3"}, false);
  Seed(Inbox(), {"TW35Msg_2"}, true);
  TQDB& inbox = OpenInbox();
  // The flag beside each key tells whether the row shows unread. Rows 1 and 3 do and row 2 does
  // not, so two marked rows come back, in the order of the selection.
  std::vector<MarkedRow> marked =
      MarkMessages(data_, inbox, {{"TW35Msg_1", true}, {"TW35Msg_2", false}, {"TW35Msg_3", true}}, true);
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_EQ(marked[0].key, "TW35Msg_1");
  EXPECT_EQ(marked[1].key, "TW35Msg_3");
  EXPECT_EQ(marked[0].image, kPlainReadImage);
  EXPECT_TRUE(StoredRead(inbox, "TW35Msg_1"));
  EXPECT_TRUE(StoredRead(inbox, "TW35Msg_3"));
  // A row that shows unread although the message is stored read is not counted.
  EXPECT_THAT(MarkMessages(data_, inbox, {{"TW35Msg_2", true}}, true), IsEmpty());
  // Marking hands back the changed rows and must not cause the whole list to be built again.
  EXPECT_THAT(view_.events, ::testing::Not(::testing::Contains("relist")));
}

TEST_F(MessageOperationsTest, MovingRowsKeepsKeysCountsUnreadAndMarksTheTarget) {
  Seed(Inbox(), {"TW35Msg_1", "TW35Msg_2"}, false);
  Seed(Inbox(), {"TW35Msg_3"}, true);
  TQDB& inbox = OpenInbox();
  // The count is taken beforehand so that the check below is on the difference alone.
  int trash_before = Unread(Trash());
  // The last argument chooses between moving (true) and copying (false). TW35Msg_1 is the only
  // unread one of the two, so the outcome and the Trash each gain one unread message.
  TransferOutcome outcome = TransferRowsTo(data_, inbox, Trash(), kDeleteOwner,
                                           {{"TW35Msg_1", true}, {"TW35Msg_3", false}}, true);
  EXPECT_THAT(outcome.keys, ElementsAre("TW35Msg_1", "TW35Msg_3"));
  EXPECT_EQ(outcome.unread, 1);
  EXPECT_EQ(inbox.Count(), 1);
  EXPECT_EQ(Unread(Trash()), trash_before + 1);
  EXPECT_EQ(data_.UseCount(Trash()), 0);  // released again
  EXPECT_THAT(KeysInFile(Trash()), ElementsAre("TW35Msg_1", "TW35Msg_3"));
}

TEST_F(MessageOperationsTest, CopyingLeavesTheSourceAndAMissingKeyIsSkipped) {
  Seed(Inbox(), {"TW35Msg_1"}, false);
  TQDB& inbox = OpenInbox();
  // TW35Msg_9 was never stored. The outcome names only what was really copied, and the Inbox still
  // holds its one message.
  TransferOutcome outcome =
      TransferRowsTo(data_, inbox, Trash(), kCopyDialogOwner, {{"TW35Msg_1", true}, {"TW35Msg_9", true}}, false);
  EXPECT_THAT(outcome.keys, ElementsAre("TW35Msg_1"));
  EXPECT_EQ(inbox.Count(), 1);
}

TEST_F(MessageOperationsTest, ErasingDeletesForGood) {
  Seed(Trash(), {"TW35Msg_1", "TW35Msg_2"}, false);
  ASSERT_TRUE(data_.OpenCurrentMailbox(Trash()));
  TransferOutcome outcome = EraseRows(data_, *data_.CurrentMailbox(), {{"TW35Msg_2", true}});
  EXPECT_THAT(outcome.keys, ElementsAre("TW35Msg_2"));
  EXPECT_EQ(outcome.unread, 1);
  // KeysInFile takes a path and not the open mailbox, so the mailbox is closed before its file is
  // looked at.
  data_.CloseCurrentMailbox();
  EXPECT_THAT(KeysInFile(Trash()), ElementsAre("TW35Msg_1"));
}

TEST_F(MessageOperationsTest, ListingGivesRowsInKeyOrderAndCountsUnread) {
  // The keys are seeded as 2, 10, 1, so rows listed in the order of storing would be noticed if
  // the file keeps another order. The expected order is taken from the file itself.
  Seed(Inbox(), {"TW35Msg_2", "TW35Msg_10"}, false);
  Seed(Inbox(), {"TW35Msg_1"}, true);
  MailboxListing listing = ListMailboxRows(data_, Inbox(), {});
  ASSERT_TRUE(listing.opened);
  EXPECT_EQ(data_.CurrentMailboxFile(), Inbox());
  EXPECT_EQ(listing.unread, 2);
  std::vector<std::string> keys;
  for (const MessageRow& row : listing.rows) keys.push_back(row.key);
  data_.CloseCurrentMailbox();
  EXPECT_EQ(keys, KeysInFile(Inbox()));
  EXPECT_EQ(keys.size(), 3u);
  EXPECT_THAT(errors_.errors, IsEmpty());
}

// One message that cannot be read must not hide the others: they are all
// listed, and the damaged one is named in one report.
TEST_F(MessageOperationsTest, ADamagedMessageIsLeftOutAndNamedInOneReport) {
  // Each damage function fills the Inbox and spoils TW35Msg_2; listed is the number of messages
  // left to show, 2 of 3 and 19 of 20. An ASSERT inside such a function leaves only that function.
  struct Case {
    const char* name;
    std::function<void()> damage;
    size_t listed;
  } cases[] = {
      {"an item that is not a stored message",
       [&] {
         Seed(Inbox(), {"TW35Msg_1", "TW35Msg_3"}, false);
         TQDB* inbox = nullptr;
         ASSERT_TRUE(data_.OpenMailbox(Inbox(), "test", inbox));
         // Added directly to the database, past AddMessage, which takes a whole message and could
         // not store such an item.
         inbox->Add("TW35Msg_2", "not a stored message");
         data_.ReleaseMailbox(inbox);
       },
       2},
      {"one byte of a compressed body", [&] { SeedWithOneDamagedBody(Inbox(), 20, "TW35Msg_2"); }, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases use the same path, so messages of the case before would otherwise be counted in
    // this one.
    RemoveFile(Inbox());
    c.damage();
    // Reports add up over the cases, and exactly one is expected from this listing.
    errors_.errors.clear();
    MailboxListing listing = ListMailboxRows(data_, Inbox(), {});
    data_.CloseCurrentMailbox();
    ASSERT_EQ(listing.rows.size(), c.listed);
    for (const MessageRow& row : listing.rows) EXPECT_NE(row.key, "TW35Msg_2");
    // All the readable messages are unread, so an equal count shows that the damaged one was not
    // counted either.
    EXPECT_EQ(listing.unread, static_cast<int>(c.listed));
    ASSERT_EQ(errors_.errors.size(), 1u);
    EXPECT_THAT(errors_.errors[0], StartsWith("The message TW35Msg_2 of the mailbox '" + Inbox() +
                                              "' cannot be read and is not listed ("));
  }
}

TEST_F(MessageOperationsTest, RewrapStoresTheCutBody) {
  cTW3Message long_line = Message("wide", true);
  // The only blank is at position 81, the first from position 76 on, so the line is cut there and
  // the blank is dropped. The empty last line is the text after the last line break.
  long_line.Body = {std::string(80, 'a') + " " + std::string(10, 'b')};
  TQDB& inbox = OpenInbox();
  std::string key;
  ASSERT_TRUE(data_.AddMessage(inbox, long_line, "TW35Msg_1", key));
  cTW3Message stored;
  ASSERT_TRUE(RewrapStoredMessage(data_, inbox, key, stored));
  cTW3Message again;
  // Fetched anew, because the message handed back in stored would not prove that the mailbox holds
  // the cut body.
  ASSERT_TRUE(data_.FetchMessage(inbox, key, -1, true, again));
  EXPECT_THAT(again.Body, ElementsAre(std::string(80, 'a'), std::string(10, 'b'), ""));
}

TEST_F(MessageOperationsTest, SummaryOfAMissingMessageFailsWithAReport) {
  TQDB& inbox = OpenInbox();
  std::vector<std::string> lines;
  EXPECT_FALSE(MessageSummary(data_, inbox, "TW35Msg_404", false, lines));
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_THAT(errors_.errors[0], ::testing::EndsWith(" has occured while producing a message summary."));
}

TEST_F(MessageOperationsTest, OnlyAnotherMailboxIsATransferTarget) {
  // With the Inbox as the current mailbox, the Trash can be a target. The Inbox itself, the root
  // and a null node are refused.
  EXPECT_TRUE(IsTransferTarget(tree_.SpecialNode(FolderImage::kTrash), Inbox()));
  EXPECT_FALSE(IsTransferTarget(tree_.SpecialNode(FolderImage::kInbox), Inbox()));
  EXPECT_FALSE(IsTransferTarget(tree_.Root(), Inbox()));
  EXPECT_FALSE(IsTransferTarget(nullptr, Inbox()));
}

}  // namespace
}  // namespace tw
