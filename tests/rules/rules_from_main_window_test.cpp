/*
 * Checks the rules created from the main window for a message or a contact. BlockSender and
 * LoadAndAddOutgoingRule reload the rules file before appending, so rules saved there in the
 * meantime survive; the CriteriaExamples functions supply the texts a new rule can start from. The
 * tests reload the lists to see what reached the file.
 */
#include "rules/rules_from_main_window.h"

#include <gtest/gtest.h>

#include "app/locations.h"
#include "rules/incoming_rule_matching.h"
#include "rules/incoming_rules.h"
#include "rules/outgoing_rules.h"
#include "rules_fixture.h"

namespace tw {
namespace {

class RulesFromMainWindowTest : public testing::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    // Clears what an earlier test left in the lists, now that the base SetUp has made the new
    // home.
    LoadIncomingRules();
    LoadOutgoingRules();
  }
};

TEST_F(RulesFromMainWindowTest, BlockSenderAppendsToTheFileAndSaysSo) {
  // A rule saved elsewhere since this list was last loaded is kept.
  testing::WriteTestFile(AppLocations().incoming_rules_file, "[Rule #1]\r\nCriteria=older\r\n");
  cTW3Message message = MessageFrom("Spam King <king@spam.example>", "buy");
  ASSERT_TRUE(BlockSender(message));

  LoadIncomingRules();
  ASSERT_EQ(IncomingRules().size(), 2u);
  EXPECT_EQ(IncomingRules()[0].Criteria, "older");
  cIncomingRule expected;
  // The whole From text becomes the criteria, name and address together, not the address alone.
  expected.Criteria = "Spam King <king@spam.example>";
  expected.CriteriaType = 0;
  expected.CriteriaField = 0;
  expected.ActionType = 0;
  EXPECT_EQ(IncomingRules()[1], expected);
  EXPECT_EQ(prompt_.boxes,
            std::vector<std::string>{"Rule created: Rule created. All further emails from this sender will be "
                                     "deleted without storing.\nTo change the rule, go to \"Tools > Manage "
                                     "incoming rules\"."});
}

TEST_F(RulesFromMainWindowTest, BlockedSenderIsDroppedButTheSameAddressUnderAnotherNameIsNot) {
  ASSERT_TRUE(BlockSender(MessageFrom("Spam King <king@spam.example>", "buy")));
  // Case is ignored, but the full text has to agree: "King" in place of "Spam King" is no match,
  // and the message is downloaded as usual.
  EXPECT_EQ(MatchIncomingRules(MessageFrom("spam king <KING@spam.example>", "again")).ActionType,
            kIncomingDeleteFromServer);
  EXPECT_EQ(MatchIncomingRules(MessageFrom("King <king@spam.example>", "again")).ActionType, kIncomingDownloadTo);
}

TEST_F(RulesFromMainWindowTest, ExamplesComeFromTheMessageOrTheContact) {
  cTW3Message message = MessageFrom("Jane Doe <jane@example.org>", "Invoice 42");
  message.SendTo = "me@example.org";
  message.Sender = "list@example.org";
  message.CC = "boss@example.org";
  message.Account = "Work";
  message.Body = {"body text"};
  // Entries follow the field numbers. The author example is the name without the address, and the
  // last entry stays empty although the message has a body.
  EXPECT_EQ(CriteriaExamplesFromMessage(message),
            (CriteriaExamples{"Jane Doe", "Invoice 42", "me@example.org", "list@example.org", "boss@example.org",
                              "Work", ""}));
  // A contact fills only the author entry; the other six are present but empty.
  EXPECT_EQ(CriteriaExamplesFromContact("jane@example.org"),
            (CriteriaExamples{"jane@example.org", "", "", "", "", "", ""}));
}

TEST_F(RulesFromMainWindowTest, RulesFromTheEditorAreAppendedAfterReloading) {
  // Written after SetUp loaded the list, so memory does not hold "older". Adding without a reload
  // would save only the new rule and lose this one.
  testing::WriteTestFile(AppLocations().outgoing_rules_file, "[x]\r\nCriteria=older\r\n");
  cOutgoingRule rule;
  rule.Criteria = "report";
  ASSERT_TRUE(LoadAndAddOutgoingRule(rule));
  LoadOutgoingRules();
  ASSERT_EQ(OutgoingRules().size(), 2u);
  EXPECT_EQ(OutgoingRules()[1].Criteria, "report");
}

}  // namespace
}  // namespace tw
