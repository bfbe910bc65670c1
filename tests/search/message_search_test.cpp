/*
 * Runs searches over mailboxes in a temporary mail folder and checks the rows they deliver and the
 * state they leave behind. A test stores its messages first and builds the tree afterwards; a
 * MessageSearch then combines the data module, the tree, the criteria and a start path. Rows
 * arrive through the batch handler, which is set before the search is run to its end or driven by
 * Step. The data module is shared with the search, so its count of open mailboxes shows whether
 * the search let go of what it opened.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "search/message_search.h"
#include "store/store_fixture.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing::ReadTestFile;

class MessageSearchTest : public testing::StoreFixture {
 protected:
  // Opens, adds and releases in one go, so with no other opener the message is in the file when
  // the search starts. A failed ASSERT returns from this helper, not from the calling test.
  void Store(const std::string& path, const std::string& subject, const std::string& from = "Someone <s@x.org>",
             std::vector<std::string> body = {"nothing to see"}) {
    TQDB* database = nullptr;
    ASSERT_TRUE(data_.OpenMailbox(path, "test", database));
    cTW3Message message = Message(subject, true);
    message.From = from;
    // Has to follow the change of From, so that the parts derived from it, such as the name shown
    // in a row, fit the new sender.
    DeriveFromParts(message);
    message.Body = std::move(body);
    std::string used;
    ASSERT_TRUE(data_.AddMessage(*database, message, "", used));
    ASSERT_TRUE(data_.ReleaseMailbox(database));
  }

  // Runs a search to its end; the rows as "caption: subject".
  std::vector<std::string> Find(const FindCriteria& criteria, const std::string& start) {
    MessageSearch search(data_, tree_, criteria, start);
    std::vector<std::string> rows;
    // Rows are appended because a search may hand them over in more than one batch.
    search.SetBatchHandler([&](const std::vector<FoundMessage>& batch) {
      for (const FoundMessage& found : batch) rows.push_back(found.mailbox_caption + ": " + found.subject);
    });
    search.RunToEnd();
    return rows;
  }

  static FindCriteria Subject(const std::string& text) { return {text, true, false, false, false}; }
};

// Covers the three kinds of start path: the mail root, a folder and a single mailbox. A folder is
// entered when its name ends in ".FLD" in capitals, so "junk.fld" and "Plain" stay out although
// both hold a matching message.
TEST_F(MessageSearchTest, FromTheRootFindsSpecialMailboxesAndEveryFolderButNotLowerCaseFld) {
  CreateDirectories(mail_root_ + "Work.FLD/Deep.FLD");
  CreateDirectories(mail_root_ + "junk.FLD");
  CreateDirectories(mail_root_ + "junk.fld");
  CreateDirectories(mail_root_ + "Plain");
  Store(mail_root_ + "Inbox.twm", "needle in the inbox");
  Store(mail_root_ + "Trash.twm", "needle in the trash");
  Store(mail_root_ + "Sent Items.twm", "no match here");
  Store(mail_root_ + "Work.FLD/Lists.twm", "needle in lists");
  Store(mail_root_ + "Work.FLD/Deep.FLD/Old.twm", "needle deep down");
  Store(mail_root_ + "junk.FLD/Kept.twm", "needle kept");
  // The tree finds mailboxes without regard to case: "junk.fld/Kept.twm"
  // would pass for the node of "junk.FLD/Kept.twm" if its folder were entered.
  Store(mail_root_ + "junk.fld/Kept.twm", "needle not a folder");
  Store(mail_root_ + "Plain/Hidden.twm", "needle not a folder either");
  BuildTree();

  // The order of the mailboxes is left open. "Sent Items" is searched as well but its subject does
  // not match, so it gives no row.
  EXPECT_THAT(Find(Subject("needle"), mail_root_),
              UnorderedElementsAre("Inbox: needle in the inbox", "Trash: needle in the trash",
                                   "Lists: needle in lists", "Old: needle deep down", "Kept: needle kept"));
  // Starting at a folder includes the folders below it, here Deep.FLD, and leaves out the
  // mailboxes beside it.
  EXPECT_THAT(Find(Subject("needle"), mail_root_ + "Work.FLD/"),
              UnorderedElementsAre("Lists: needle in lists", "Old: needle deep down"));
  EXPECT_THAT(Find(Subject("needle"), mail_root_ + "Trash.twm"), ElementsAre("Trash: needle in the trash"));
}

TEST_F(MessageSearchTest, SeveralMatchingFieldsGiveOneRow) {
  Store(mail_root_ + "Inbox.twm", "from alice", "alice <alice@x.org>", {"alice wrote this"});
  BuildTree();
  // "alice" is in the subject, the sender and the body, and all three are ticked; the message must
  // still be listed once.
  EXPECT_THAT(Find({"alice", true, true, true, false}, mail_root_), ElementsAre("Inbox: from alice"));
}

TEST_F(MessageSearchTest, RowsCarryTheMessagesFieldsAndTheTreesName) {
  Store(mail_root_ + "Inbox.twm", "hello", "Ann Lee <ann@x.org>");
  BuildTree();
  MessageSearch search(data_, tree_, Subject("hello"), mail_root_);
  std::vector<FoundMessage> found;
  // Keeps the latest batch and not a sum of them, which is enough for a single matching message.
  search.SetBatchHandler([&](const std::vector<FoundMessage>& batch) { found = batch; });
  search.RunToEnd();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].mailbox_caption, "Inbox");
  EXPECT_EQ(found[0].mailbox_image, FolderImage::kInbox);
  EXPECT_EQ(found[0].mailbox_path, mail_root_ + "Inbox.twm");
  EXPECT_EQ(found[0].from_name, "Ann Lee");
  EXPECT_THAT(found[0].key, HasSubstr("TW35Msg_"));
}

TEST_F(MessageSearchTest, StopMidSearchLetsGoOfTheMailboxAndEndsIt) {
  // Five matches in Inbox and one in Trash make sure that the search still has work left when it
  // is stopped after two messages.
  for (int i = 0; i < 5; ++i) Store(mail_root_ + "Inbox.twm", "match " + std::to_string(i));
  Store(mail_root_ + "Trash.twm", "match in trash");
  BuildTree();
  std::string before = ReadTestFile(mail_root_ + "Inbox.twm");
  MessageSearch search(data_, tree_, Subject("match"), mail_root_);
  int rows = 0;
  int batches = 0;
  search.SetBatchHandler([&](const std::vector<FoundMessage>& batch) {
    rows += static_cast<int>(batch.size());
    ++batches;
  });
  // The first step is spent on opening the mailbox and delivers no rows, so the count of 2 below
  // comes wholly from the second step, which hands its two rows over as one batch.
  ASSERT_TRUE(search.Step(1));  // opens Inbox
  ASSERT_TRUE(search.Step(2));  // two messages
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(batches, 1);
  search.Stop();
  EXPECT_TRUE(search.Done());
  // A stopped search takes no further step, however large the allowance; the three messages left
  // in Inbox and the one in Trash never reach the handler.
  EXPECT_FALSE(search.Step(100));
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(ReadTestFile(mail_root_ + "Inbox.twm"), before);
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  EXPECT_TRUE(std::none_of(ListDirectory(mail_root_).begin(), ListDirectory(mail_root_).end(),
                           [](const std::string& name) { return name.starts_with(".QDB"); }))
      << "working files left behind";
}

TEST_F(MessageSearchTest, AMailboxTheProgramHasOpenIsSearchedInItsWorkingCopyAndStaysOpen) {
  Store(mail_root_ + "Inbox.twm", "on disk");
  BuildTree();
  TQDB* inbox = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(mail_root_ + "Inbox.twm", "DataModule", inbox));
  std::string used;
  // The mailbox is neither flushed nor released after this, so the second message exists in the
  // open database and not in the file. Finding both shows that the search used the open one.
  ASSERT_TRUE(data_.AddMessage(*inbox, Message("only in the working copy", true), "", used));
  EXPECT_THAT(Find(Subject("o"), mail_root_), UnorderedElementsAre("Inbox: on disk", "Inbox: only in the working copy"));
  // One use is left, the test's own: the search gave back what it took and did not close the
  // mailbox under its other user.
  EXPECT_EQ(data_.UseCount(mail_root_ + "Inbox.twm"), 1);
  ASSERT_TRUE(data_.ReleaseMailbox(inbox));
}

TEST_F(MessageSearchTest, MailboxesNobodyHasOpenAreNeitherRewrittenNorCreated) {
  Store(mail_root_ + "Inbox.twm", "hello");
  BuildTree();
  std::string before = ReadTestFile(mail_root_ + "Inbox.twm");
  EXPECT_THAT(Find(Subject("hello"), mail_root_), ElementsAre("Inbox: hello"));
  EXPECT_EQ(ReadTestFile(mail_root_ + "Inbox.twm"), before);
  // A search from the root meets special mailboxes that have no file yet. Opening one in the
  // ordinary way and releasing it would create the file, so the search has to pass it over.
  EXPECT_FALSE(FileExists(mail_root_ + "Trash.twm"));
  EXPECT_THAT(Find(Subject("hello"), mail_root_ + "Unsent.twm"), IsEmpty());
  EXPECT_FALSE(FileExists(mail_root_ + "Unsent.twm"));
}

TEST_F(MessageSearchTest, ADamagedMessageIsReportedOnceAndTheRestAreSearched) {
  SeedWithOneDamagedBody(mail_root_ + "Inbox.twm", 4, "TW35Msg_2");
  BuildTree();
  // Four seeded messages less the damaged one leave three rows. The single error names the key of
  // the damaged message, so the user can tell which one was skipped.
  EXPECT_EQ(Find({"seed", true, false, true, false}, mail_root_).size(), 3u);
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_THAT(errors_.errors[0], HasSubstr("TW35Msg_2"));
}

TEST_F(MessageSearchTest, AFolderThatVanishedIsReportedAndTheSearchGoesOn) {
  Store(mail_root_ + "Inbox.twm", "hello");
  BuildTree();
  // Gone.FLD was not made in this test, which to the search is the same as a folder removed after
  // the tree was built. The result is an empty list and one error that gives the full path.
  EXPECT_THAT(Find(Subject("hello"), mail_root_ + "Gone.FLD/"), IsEmpty());
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_THAT(errors_.errors[0], HasSubstr("has occured while scanning the folder '" + mail_root_ + "Gone.FLD/'"));
}

TEST_F(MessageSearchTest, NoFieldTickedSearchesNothing) {
  Store(mail_root_ + "Inbox.twm", "hello");
  BuildTree();
  // The text does occur in the subject, so the empty result comes from the missing ticks alone.
  EXPECT_THAT(Find({"hello", false, false, false, false}, mail_root_), IsEmpty());
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
}

}  // namespace
}  // namespace tw
