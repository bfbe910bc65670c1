/*
 * Checks how the rule list decides what happens to a received message. Rules are tried in list
 * order and the first enabled match wins; without one, the answer is to download into the Inbox.
 * The winning rule's destination is turned into a full path and, for actions that store the
 * message, must exist, or the answer falls back to the Inbox with a warning. Tests fill the
 * process-wide list through AddIncomingRule or UseRules, then look at the returned rule and at the
 * boxes collected in prompt_.
 */
#include "rules/incoming_rule_matching.h"

#include <gtest/gtest.h>

#include "app/locations.h"
#include "rules/criteria_field.h"
#include "rules/incoming_rules.h"
#include "rules/matches_criteria.h"
#include "rules_fixture.h"

namespace tw {
namespace {

class IncomingRuleMatchingTest : public testing::RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    LoadIncomingRules();
  }

  static cIncomingRule Rule(int field, int type, const std::string& criteria, int action,
                            const std::string& destination) {
    cIncomingRule rule;
    rule.CriteriaField = field;
    rule.CriteriaType = type;
    rule.Criteria = criteria;
    rule.ActionType = action;
    rule.DownloadDestination = destination;
    rule.ForwardAddress = "copy@example.org";
    rule.SoundFile = "/snd/ding.wav";
    return rule;
  }

  // Replaces the list (and its file) with these rules.
  static void UseRules(const std::vector<cIncomingRule>& rules) {
    // The file has to go before the reload, since loading a missing file is what empties the list.
    // Each rule is then appended, so its place in the argument is its index in the list.
    RemoveFile(AppLocations().incoming_rules_file);
    LoadIncomingRules();
    for (const cIncomingRule& rule : rules) AddIncomingRule(rule);
  }

  std::string Inbox() const { return mail_root_ + "Inbox.twm"; }

  // The path in the text is the full one, mail root included, and not the relative form kept in
  // the rule.
  std::string InvalidFolderBox(const std::string& path) const {
    return "Invalid rule: A rule corresponding to a received message points to an invalid folder:\n" + path +
           "\nPlease review the rule from (menu) Tools > Manage incoming rules";
  }
};

TEST_F(IncomingRuleMatchingTest, NoRulesMeansDownloadIntoTheInbox) {
  cIncomingRule result = MatchIncomingRules(MessageFrom("Jane <jane@example.org>", "hello"));
  EXPECT_EQ(result.ActionType, kIncomingDownloadTo);
  EXPECT_EQ(result.DownloadDestination, Inbox());
  EXPECT_TRUE(prompt_.boxes.empty());
}

TEST_F(IncomingRuleMatchingTest, FirstMatchingRuleDecidesWithAFullDestination) {
  MakeMailbox("Work.FLD/Invoices.twm");
  MakeMailbox("Other.twm");
  AddIncomingRule(Rule(kFieldSubject, kCriteriaIs, "nothing like it", kIncomingDeleteFromServer, ""));
  AddIncomingRule(Rule(kFieldSubject, kCriteriaContains, "INVOICE", kIncomingDownloadAndKeep,
                       "Work.FLD/Invoices.twm"));
  // Three rules, one answer: the first fails because the subject is not "nothing like it", the
  // second finds "INVOICE" in "Your invoice" with case ignored. This third one would match Jane as
  // well but comes too late, so the index is 1.
  AddIncomingRule(Rule(kFieldAuthor, kCriteriaContains, "jane", kIncomingDownloadTo, "Other.twm"));
  IncomingMatch match = MatchIncomingRulesWithIndex(MessageFrom("Jane <jane@example.org>", "Your invoice"));
  EXPECT_EQ(match.rule_index, 1);
  EXPECT_EQ(match.result.ActionType, kIncomingDownloadAndKeep);
  EXPECT_EQ(match.result.DownloadDestination, mail_root_ + "Work.FLD/Invoices.twm");
  // The match carries the rule twice: result has the destination as a full path, deciding_rule has
  // it relative to the mail root, as stored.
  EXPECT_EQ(match.deciding_rule.DownloadDestination, "Work.FLD/Invoices.twm");
  EXPECT_EQ(IncomingRules()[1].DownloadDestination, "Work.FLD/Invoices.twm");  // the list keeps its form
}

TEST_F(IncomingRuleMatchingTest, AuthorIsComparesTheWholeFromValue) {
  AddIncomingRule(Rule(kFieldAuthor, kCriteriaIs, "jane@example.org", kIncomingIgnore, ""));
  // The address is only part of this From value, so "is" fails and the default download answer
  // comes back. In the next line the whole value is the address, and case does not count.
  EXPECT_EQ(MatchIncomingRules(MessageFrom("Jane <jane@example.org>", "")).ActionType, kIncomingDownloadTo);
  EXPECT_EQ(MatchIncomingRules(MessageFrom("JANE@example.org", "")).ActionType, kIncomingIgnore);
}

TEST_F(IncomingRuleMatchingTest, AccountFieldComparesTheReceivingAccount) {
  AddIncomingRule(Rule(kFieldAccount, kCriteriaIs, "work", kIncomingIgnore, ""));
  cTW3Message message = MessageFrom("a@example.org", "");
  message.Account = "Home";
  EXPECT_EQ(MatchIncomingRules(message).ActionType, kIncomingDownloadTo);
  message.Account = "Work";
  EXPECT_EQ(MatchIncomingRules(message).ActionType, kIncomingIgnore);
}

// Actions that store the message (a sound rule too) into a mailbox that must
// exist fall back to the Inbox with one warning; the others are taken as they
// stand.
TEST_F(IncomingRuleMatchingTest, MissingDestinationFallsBackToTheInboxForStoringActions) {
  struct MissingCase {
    int action;
    bool warns;
  } const cases[] = {
      {kIncomingDeleteFromServer, false}, {kIncomingDownloadTo, true}, {kIncomingDownloadAndKeep, true},
      {kIncomingIgnore, false},           {kIncomingPlaySound, true},  {kIncomingForward, true},
  };
  for (const MissingCase& c : cases) {
    // A later rule that would match is never consulted.
    UseRules({Rule(kFieldSubject, kCriteriaContains, "x", c.action, "Gone.FLD/Gone.twm"),
              Rule(kFieldSubject, kCriteriaContains, "x", kIncomingIgnore, "")});
    // Boxes pile up over the rounds, so they are cleared to count the warnings of this action
    // alone.
    prompt_.boxes.clear();
    cIncomingRule result = MatchIncomingRules(MessageFrom("a@example.org", "x"));
    std::string missing = mail_root_ + "Gone.FLD/Gone.twm";
    if (c.warns) {
      EXPECT_EQ(prompt_.boxes, std::vector<std::string>{InvalidFolderBox(missing)}) << c.action;
      EXPECT_EQ(result.ActionType, kIncomingDownloadTo) << c.action;
      EXPECT_EQ(result.DownloadDestination, Inbox()) << c.action;
    } else {
      EXPECT_TRUE(prompt_.boxes.empty()) << c.action;
      EXPECT_EQ(result.ActionType, c.action);
      // Delete and ignore do not need the mailbox, yet their destination is still turned into a
      // full path.
      EXPECT_EQ(result.DownloadDestination, missing);
    }
  }
}

// A special mailbox exists before its file: the first message makes it.
TEST_F(IncomingRuleMatchingTest, SpecialMailboxWithoutItsFileIsNoBrokenRule) {
  AddIncomingRule(Rule(kFieldSubject, kCriteriaContains, "x", kIncomingDownloadAndKeep, "Trash.twm"));
  cIncomingRule result = MatchIncomingRules(MessageFrom("a@example.org", "x"));
  EXPECT_TRUE(prompt_.boxes.empty());
  EXPECT_EQ(result.ActionType, kIncomingDownloadAndKeep);
  EXPECT_EQ(result.DownloadDestination, mail_root_ + "Trash.twm");
}

// A disabled rule is skipped: the next rule that matches decides.
TEST_F(IncomingRuleMatchingTest, DisabledRuleMatchesNothing) {
  // The missing mailbox is deliberate: if the disabled rule were taken, its "Gone.twm" would raise
  // a warning box, so the empty list of boxes below shows that it was passed over.
  cIncomingRule disabled = Rule(kFieldSubject, kCriteriaContains, "x", kIncomingDownloadTo, "Gone.twm");
  disabled.Disabled = 1;
  UseRules({disabled, Rule(kFieldSubject, kCriteriaContains, "x", kIncomingIgnore, "")});
  IncomingMatch match = MatchIncomingRulesWithIndex(MessageFrom("a@example.org", "x"));
  // A disabled rule keeps its place in the numbering, so the second rule is reported as 1 and not
  // 0.
  EXPECT_EQ(match.rule_index, 1);
  EXPECT_EQ(match.result.ActionType, kIncomingIgnore);
  EXPECT_TRUE(prompt_.boxes.empty());
}

TEST_F(IncomingRuleMatchingTest, DestinationThatIsAFolderCountsAsMissing) {
  // An empty destination joined to the mail root gives the root folder itself. That path exists,
  // but it is not a mailbox file, so it is warned about like a missing one.
  AddIncomingRule(Rule(kFieldSubject, kCriteriaContains, "x", kIncomingDownloadTo, ""));
  cIncomingRule result = MatchIncomingRules(MessageFrom("a@example.org", "x"));
  EXPECT_EQ(prompt_.boxes, std::vector<std::string>{InvalidFolderBox(mail_root_)});
  EXPECT_EQ(result.DownloadDestination, Inbox());
}

TEST_F(IncomingRuleMatchingTest, ActionNumberNoEditorWritesGoesToTheInbox) {
  // The mailbox exists, so the single box expected below can come only from the action number, and
  // even a valid destination is dropped for the Inbox.
  MakeMailbox("Box.twm");
  for (int action : {-1, 6, 42}) {
    UseRules({Rule(kFieldSubject, kCriteriaContains, "x", action, "Box.twm")});
    prompt_.boxes.clear();
    cIncomingRule result = MatchIncomingRules(MessageFrom("a@example.org", "x"));
    EXPECT_EQ(prompt_.boxes, std::vector<std::string>{"Tidewing: cIncomingRule.Action has an invalid (" +
                                                      std::to_string(action) + ") value!"});
    EXPECT_EQ(result.ActionType, kIncomingDownloadTo);
    EXPECT_EQ(result.DownloadDestination, Inbox());
  }
}

TEST_F(IncomingRuleMatchingTest, EachMessageHittingABrokenRuleWarnsOnce) {
  AddIncomingRule(Rule(kFieldSubject, kCriteriaContains, "x", kIncomingForward, "Gone.twm"));
  MatchIncomingRules(MessageFrom("a@example.org", "x 1"));
  MatchIncomingRules(MessageFrom("a@example.org", "y"));
  MatchIncomingRules(MessageFrom("a@example.org", "x 2"));
  // Two of the three subjects contain "x" and each brings its own box; a rule already warned about
  // is not kept quiet for the next message. The message "y" matches no rule and adds none.
  EXPECT_EQ(prompt_.boxes.size(), 2u);
}

}  // namespace
}  // namespace tw
