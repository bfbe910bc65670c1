/*
 * Checks that forwarding puts a copy of a received message into Unsent under the new recipients,
 * with the sender, account, body and attachments unchanged. The copy is read back from the mailbox
 * file, so what is compared is the stored form. Failure to open Unsent must give false and one
 * reported error, and neither outcome may leave a mailbox open.
 */
#include "rules/forwarding.h"

#include <gtest/gtest.h>

#include "store/store_fixture.h"

namespace tw {
namespace {

class ForwardingTest : public testing::StoreFixture {
 protected:
  std::string Unsent() const { return mail_root_ + "Unsent.twm"; }

  cTW3Message StoredIn(const std::string& path, const std::string& key) {
    cTW3Message stored;
    TQDB* database = nullptr;
    EXPECT_TRUE(data_.OpenMailbox(path, "test", database));
    EXPECT_TRUE(data_.FetchMessage(*database, key, -1, true, stored));
    // The tests expect zero open mailboxes at the end, so the one opened here has to be given back
    // before returning.
    data_.ReleaseMailbox(database);
    return stored;
  }
};

TEST_F(ForwardingTest, QueuesAnUnreadCopyAddressedToTheForwardAddress) {
  BuildTree();
  cTW3Message received = Message("Invoice 42", false);
  received.From = "Jane Doe <jane@example.org>";
  received.SendTo = "me@example.org";
  received.Account = "Work";
  received.Attachments = {"/attachments/invoice.pdf"};
  ASSERT_TRUE(QueueForwardCopy(data_, received, "assistant@example.org,archive@example.org"));

  // The key of the copy is not returned by QueueForwardCopy, so it is looked up as the single key
  // in Unsent.
  std::vector<std::string> keys = KeysInFile(Unsent());
  ASSERT_EQ(keys.size(), 1u);
  cTW3Message queued = StoredIn(Unsent(), keys[0]);
  EXPECT_EQ(queued.SendTo, "assistant@example.org,archive@example.org");
  EXPECT_EQ(queued.From, received.From);
  EXPECT_EQ(queued.Account, "Work");
  EXPECT_EQ(queued.Body, received.Body);
  EXPECT_EQ(queued.Attachments, received.Attachments);
  EXPECT_EQ(Unread(Unsent()), 1);
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(ForwardingTest, UnsentThatCannotBeOpenedIsReported) {
  CreateDirectory(Unsent());  // a folder where the mailbox file should be
  EXPECT_FALSE(QueueForwardCopy(data_, Message("x", false), "a@example.org"));
  EXPECT_EQ(errors_.errors.size(), 1u);
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
}

}  // namespace
}  // namespace tw
