/*
 * Checks what the outgoing rules decide for a sent message. Each test builds rules with Rule(),
 * stores them through AddOutgoingRule and hands a message from MessageFrom to MatchOutgoingRules,
 * which returns a copy of the deciding rule or a result that files into Sent Items. Warnings shown
 * on the way are collected in prompt_.boxes. The rule list outlives a single test, so SetUp has to
 * reload it before rules are added.
 */
#include "rules/outgoing_rule_matching.h"

#include <gtest/gtest.h>

#include "app/locations.h"
#include "rules/criteria_field.h"
#include "rules/matches_criteria.h"
#include "rules/outgoing_rules.h"
#include "rules_fixture.h"

namespace tw {
namespace {

class OutgoingRuleMatchingTest : public testing::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    // Must follow the base SetUp, which makes the new home: loading then gives an empty list,
    // where rules left by the preceding test could otherwise match first.
    LoadOutgoingRules();
  }

  // The type is fixed to kCriteriaIs, so the whole field has to equal the criteria; a field that
  // merely contains it does not match.
  static cOutgoingRule Rule(int field, const std::string& criteria, int action, const std::string& destination) {
    cOutgoingRule rule;
    rule.CriteriaField = field;
    rule.CriteriaType = kCriteriaIs;
    rule.Criteria = criteria;
    rule.ActionType = action;
    rule.MoveDestination = destination;
    return rule;
  }
};

TEST_F(OutgoingRuleMatchingTest, NoMatchFilesIntoSentItems) {
  // Box.twm is never created, so the empty box list also shows that a destination is not checked
  // unless its rule matches.
  AddOutgoingRule(Rule(kFieldSubject, "other", kOutgoingMoveTo, "Box.twm"));
  cOutgoingRule result = MatchOutgoingRules(MessageFrom("me@example.org", "report"));
  EXPECT_EQ(result.ActionType, kOutgoingToSentItems);
  EXPECT_TRUE(prompt_.boxes.empty());
}

TEST_F(OutgoingRuleMatchingTest, FirstMatchDecidesWithAFullDestination) {
  // Without this file the copy rule would match but fall back to Sent Items with a warning.
  MakeMailbox("Reports.FLD/Weekly.twm");
  // "REPORT" matches the subject "report", so case is ignored. The sound rule below matches as
  // well, and only its later place keeps it from deciding.
  AddOutgoingRule(Rule(kFieldSubject, "REPORT", kOutgoingCopyTo, "Reports.FLD/Weekly.twm"));
  AddOutgoingRule(Rule(kFieldSubject, "report", kOutgoingPlaySound, ""));
  cOutgoingRule result = MatchOutgoingRules(MessageFrom("me@example.org", "report"));
  EXPECT_EQ(result.ActionType, kOutgoingCopyTo);
  EXPECT_EQ(result.MoveDestination, mail_root_ + "Reports.FLD/Weekly.twm");
}

TEST_F(OutgoingRuleMatchingTest, MoveOrCopyToAMissingMailboxWarnsAndFilesIntoSentItems) {
  for (int action : {kOutgoingMoveTo, kOutgoingCopyTo}) {
    // Empties the list for the second pass; otherwise the move rule of the first pass would match
    // first and the copy action would go untested.
    RemoveFile(AppLocations().outgoing_rules_file);
    LoadOutgoingRules();
    AddOutgoingRule(Rule(kFieldSubject, "report", action, "Gone.twm"));
    prompt_.boxes.clear();
    EXPECT_EQ(MatchOutgoingRules(MessageFrom("me@example.org", "report")).ActionType, kOutgoingToSentItems);
    EXPECT_EQ(prompt_.boxes,
              std::vector<std::string>{"Invalid rule: A rule corresponding to a sent message points to an invalid "
                                       "folder:\n" + mail_root_ + "Gone.twm" +
                                       "\nPlease review the rule from (menu) Tools > Manage outgoing rules"});
  }
}

TEST_F(OutgoingRuleMatchingTest, SoundRuleNeedsNoMailbox) {
  AddOutgoingRule(Rule(kFieldSubject, "report", kOutgoingPlaySound, ""));
  EXPECT_EQ(MatchOutgoingRules(MessageFrom("me@example.org", "report")).ActionType, kOutgoingPlaySound);
  EXPECT_TRUE(prompt_.boxes.empty());
}

// The account list of the composition window shows "Work (me@example.org)";
// the rule sees the section name.
TEST_F(OutgoingRuleMatchingTest, AccountFieldComparesTheSectionName) {
  // The mailbox has to exist so that Sent Items in the last check can come only from the failed
  // comparison, not from a missing destination.
  MakeMailbox("Work.twm");
  AddOutgoingRule(Rule(kFieldAccount, "Work", kOutgoingMoveTo, "Work.twm"));
  cTW3Message message = MessageFrom("me@example.org", "x");
  message.Account = "Work";
  EXPECT_EQ(MatchOutgoingRules(message).ActionType, kOutgoingMoveTo);
  message.Account = "Work (me@example.org)";
  EXPECT_EQ(MatchOutgoingRules(message).ActionType, kOutgoingToSentItems);
}

}  // namespace
}  // namespace tw
