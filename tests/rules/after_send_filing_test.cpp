/*
 * Checks where a message ends up once it has been sent: it must leave Unsent and arrive in Sent
 * Items, in a rule's mailbox or in both. A test may first add a rule, then FileSentMessage seeds
 * Unsent, builds the matching message and runs the filing step on it. Results are read back from
 * the mailbox files as lists of keys, next to the prompts and errors the fixture collects.
 */
#include "rules/after_send_filing.h"

#include <gtest/gtest.h>

#include "rules/matches_criteria.h"
#include "rules/outgoing_rules.h"
#include "store/store_fixture.h"

namespace tw {
namespace {

class AfterSendFilingTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    unsent_ = mail_root_ + "Unsent.twm";
    sent_items_ = mail_root_ + "Sent Items.twm";
    LoadOutgoingRules();
  }

  void AddRule(int action, const std::string& destination) {
    cOutgoingRule rule;
    // Field 1 is the subject, and FileSentMessage sends "weekly report", so a rule added here
    // matches by its "report" whatever its action is.
    rule.CriteriaField = 1;
    rule.CriteriaType = kCriteriaContains;
    rule.Criteria = "report";
    rule.ActionType = action;
    rule.MoveDestination = destination;
    rule.SoundFile = mail_root_ + "no such sound.wav";
    // A failed ASSERT leaves this helper alone; the calling test runs on without the rule.
    ASSERT_TRUE(AddOutgoingRule(rule));
  }

  // Sends "TW35Msg_7" from Unsent through the filing step.
  bool FileSentMessage(bool read = true) {
    Seed(unsent_, {"TW35Msg_7"}, read);
    cTW3Message message = Message("weekly report", read);
    return ProcessMessagesAfterSend(data_, message, unsent_, "TW35Msg_7");
  }

  std::string unsent_, sent_items_;
};

using Keys = std::vector<std::string>;

TEST_F(AfterSendFilingTest, WithoutRulesTheMessageMovesIntoSentItems) {
  EXPECT_TRUE(FileSentMessage());
  EXPECT_EQ(KeysInFile(unsent_), Keys{});
  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_7"});
  EXPECT_TRUE(errors_.errors.empty());
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);  // nothing is left open behind the send task
}

TEST_F(AfterSendFilingTest, EachActionTakesTheMessageOutOfUnsent) {
  struct FilingCase {
    int action;
    Keys in_sent_items;
    Keys in_rule_mailbox;
  } const cases[] = {
      {kOutgoingMoveTo, {}, {"TW35Msg_7"}},
      {kOutgoingCopyTo, {"TW35Msg_7"}, {"TW35Msg_7"}},
      {kOutgoingPlaySound, {"TW35Msg_7"}, {}},
      {17, {"TW35Msg_7"}, {}},  // a number no editor writes files like action 2
  };
  for (const FilingCase& c : cases) {
    RemoveFile(AppLocations().outgoing_rules_file);
    LoadOutgoingRules();
    // Without this, the key filed by the copy round would still be there in the sound round, which
    // would then pass even if nothing had been filed.
    RemoveFile(sent_items_);
    RemoveFile(mail_root_ + "Reports.FLD/Weekly.twm");
    CreateDirectories(mail_root_ + "Reports.FLD");
    // Seeding no keys makes an empty mailbox, so the move and copy rules find their destination
    // and raise no warning.
    Seed(mail_root_ + "Reports.FLD/Weekly.twm", {});
    AddRule(c.action, "Reports.FLD/Weekly.twm");
    EXPECT_TRUE(FileSentMessage()) << c.action;
    EXPECT_EQ(KeysInFile(unsent_), Keys{}) << c.action;
    EXPECT_EQ(KeysInFile(sent_items_), c.in_sent_items) << c.action;
    EXPECT_EQ(KeysInFile(mail_root_ + "Reports.FLD/Weekly.twm"), c.in_rule_mailbox) << c.action;
  }
  EXPECT_TRUE(prompt_.boxes.empty());
}

TEST_F(AfterSendFilingTest, MoveRuleWithAMissingMailboxWarnsAndFilesIntoSentItems) {
  AddRule(kOutgoingMoveTo, "Gone.twm");
  EXPECT_TRUE(FileSentMessage());
  EXPECT_EQ(prompt_.boxes.size(), 1u);
  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_7"});
  EXPECT_FALSE(FileExists(mail_root_ + "Gone.twm"));
}

// A forwarded copy waits in Unsent unread; filing it marks Sent Items.
TEST_F(AfterSendFilingTest, AnUnreadMessageRaisesTheUnreadMarkOfItsNewMailbox) {
  BuildTree();
  EXPECT_TRUE(FileSentMessage(false));
  EXPECT_EQ(Unread(sent_items_), 1);
  EXPECT_TRUE(FileSentMessage(true));
  // The second message is read, so it adds nothing to the mark, and it does not clear the 1 left
  // by the first.
  EXPECT_EQ(Unread(sent_items_), 1);
}

}  // namespace
}  // namespace tw
