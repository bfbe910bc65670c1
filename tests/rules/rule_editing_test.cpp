/*
 * Checks the helpers behind the rule editors: the starting values of a new rule, shortening a
 * chosen mailbox path, recognising rules that would store into Unsent, joining forward addresses
 * and offering example criteria. The path and Unsent checks depend on the mail root, so they run
 * on RulesFixture; the last two tests work on plain values and need no home folder.
 */
#include "rules/rule_editing.h"

#include <gtest/gtest.h>

#include "rules/incoming_rule_description.h"
#include "rules/outgoing_rule_description.h"
#include "rules_fixture.h"

namespace tw {
namespace {

using RuleEditingTest = testing::RulesFixture;

TEST_F(RuleEditingTest, NewRulesStartFromTheEditorDefaults) {
  // One description covers field, type, action and destination together. The two blanks after
  // "contains" surround the empty criteria.
  EXPECT_EQ(DescribeIncomingRule(NewIncomingRule()), "If the SUBJECT contains  then Download to folder 'Inbox'");
  EXPECT_EQ(DescribeOutgoingRule(NewOutgoingRule()), "If the SUBJECT contains  then MOVE to folder 'Sent Items'");
}

TEST_F(RuleEditingTest, ChosenMailboxesAreKeptRelativeToTheMailRoot) {
  EXPECT_EQ(RelativeMailboxPath(mail_root_ + "Work.FLD/Boss.twm"), "Work.FLD/Boss.twm");
  EXPECT_EQ(RelativeMailboxPath(mail_root_ + "Inbox.twm"), "Inbox.twm");
  // A path outside the mail root has no relative form and comes back unchanged.
  EXPECT_EQ(RelativeMailboxPath("/elsewhere/Box.twm"), "/elsewhere/Box.twm");
}

// Unsent is sent again at every sending: a rule filing into it would send the
// same message over and over. Only actions that use the destination count.
TEST_F(RuleEditingTest, OnlyRulesThatStoreInUnsentAreCaught) {
  // Only the mailbox directly under the mail root counts, whether given relative or in full; one
  // of the same name inside Work.FLD is an ordinary mailbox.
  EXPECT_TRUE(IsUnsentMailbox("Unsent.twm"));
  EXPECT_TRUE(IsUnsentMailbox(mail_root_ + "Unsent.twm"));
  EXPECT_FALSE(IsUnsentMailbox("Work.FLD/Unsent.twm"));
  EXPECT_FALSE(IsUnsentMailbox("Sent Items.twm"));

  struct IncomingCase {
    int action;
    // The action numbers of the two kinds of rule do not correspond: 0 deletes from the server for
    // an incoming rule, so it is not caught, but moves the message for an outgoing one, so it is.
    bool caught;
  } const incoming_cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, true}, {5, true}};
  for (const IncomingCase& c : incoming_cases) {
    cIncomingRule rule = NewIncomingRule();
    rule.ActionType = c.action;
    rule.DownloadDestination = "Unsent.twm";
    EXPECT_EQ(RuleStoresInUnsent(rule), c.caught) << "incoming action " << c.action;
    // The same action with another destination has to pass, which shows that the action alone does
    // not get a rule caught.
    rule.DownloadDestination = "Inbox.twm";
    EXPECT_FALSE(RuleStoresInUnsent(rule)) << "incoming action " << c.action;
  }
  struct OutgoingCase {
    int action;
    bool caught;
  } const outgoing_cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
  for (const OutgoingCase& c : outgoing_cases) {
    cOutgoingRule rule = NewOutgoingRule();
    rule.ActionType = c.action;
    rule.MoveDestination = "Unsent.twm";
    EXPECT_EQ(RuleStoresInUnsent(rule), c.caught) << "outgoing action " << c.action;
    rule.MoveDestination = "Sent Items.twm";
    EXPECT_FALSE(RuleStoresInUnsent(rule)) << "outgoing action " << c.action;
  }
}

TEST(ForwardAddressesTest, ChosenContactsAreAppendedWithCommas) {
  struct AppendCase {
    const char* current;
    std::vector<std::string> chosen;
    const char* result;
  } const cases[] = {
      {"", {"a@example.org"}, "a@example.org"},
      {"", {"a@example.org", "b@example.org"}, "a@example.org,b@example.org"},
      {"x@example.org", {"a@example.org", "b@example.org"}, "x@example.org,a@example.org,b@example.org"},
      {"x@example.org", {}, "x@example.org"},
  };
  for (const AppendCase& c : cases) EXPECT_EQ(AppendForwardAddresses(c.current, c.chosen), c.result);
}

TEST(CriteriaExampleTextTest, FollowsTheChosenFieldUntilTheUserTypes) {
  // The examples are indexed by field number, so field 1 gives "Invoice 42" and field 6 the empty
  // last entry.
  CriteriaExampleText text({"Jane Doe", "Invoice 42", "me@example.org", "", "", "Work", ""});
  EXPECT_EQ(text.TextForField(1, ""), "Invoice 42");
  EXPECT_EQ(text.TextForField(0, "Invoice 42"), "Jane Doe");
  EXPECT_EQ(text.TextForField(6, "Jane Doe"), "");
  // There are seven entries, 0 to 6. Field 9 has none, so the current text is returned.
  EXPECT_EQ(text.TextForField(9, "kept"), "kept");
  // From here on the user's text wins even for a field that has an example: field 1 no longer
  // gives "Invoice 42".
  text.MarkTyped();
  EXPECT_EQ(text.TextForField(1, "my own"), "my own");
}

}  // namespace
}  // namespace tw
