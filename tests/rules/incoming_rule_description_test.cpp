/*
 * Pins the sentence that describes an incoming rule: field, comparison, criteria and action,
 * joined by fixed words. Rule fills the parameters of the storing, sound and forward actions at
 * once, and the action number decides which of them appears. The later tests vary one parameter at
 * a time to pin how names are shortened and quotes doubled.
 */
#include "rules/incoming_rule_description.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

cIncomingRule Rule(int field, int type, const char* criteria, int action) {
  cIncomingRule rule;
  rule.CriteriaField = field;
  rule.CriteriaType = type;
  rule.Criteria = criteria;
  rule.ActionType = action;
  rule.DownloadDestination = "Inbox.twm";
  rule.SoundFile = "/usr/share/sounds/ding.wav";
  rule.ForwardAddress = "a@example.org,b@example.org";
  return rule;
}

TEST(IncomingRuleDescriptionTest, DescribesEveryFieldComparisonAndAction) {
  struct DescriptionCase {
    cIncomingRule rule;
    // The blanks between the parts are fixed and stay when a part is empty. Field 9 and comparison
    // 7 both give no text, so three blanks stand in a row before "x", and the unknown action
    // leaves the line ending in "then" and a blank.
    const char* line;
  } const cases[] = {
      {Rule(1, 2, "invoice", 1), "If the SUBJECT contains invoice then Download to folder 'Inbox'"},
      {Rule(0, 0, "Jane <jane@example.org>", 0),
       "If the AUTHOR is Jane <jane@example.org> then Delete from server and don't download"},
      {Rule(2, 1, "me@example.org", 2),
       "If the RECIPIENT is not me@example.org then Download but do not delete from server"},
      {Rule(3, 3, "bounces", 3), "If the \"SENDER\" FIELD does not contain bounces then Ignore message"},
      // The sound file is shown by its name alone, extension kept.
      {Rule(4, 2, "boss", 4), "If the CC FIELD contains boss then Play the sound 'ding.wav'"},
      {Rule(5, 0, "Work", 5),
       "If the ACCOUNT ON WHICH IT WAS RECEIVED is Work then Forward to address 'a@example.org,b@example.org'"},
      // The criteria stands unquoted and unchanged, single quotes included.
      {Rule(6, 2, "it's", 1), "If the BODY contains it's then Download to folder 'Inbox'"},
      // Numbers no editor writes contribute nothing.
      {Rule(9, 7, "x", 6), "If the   x then "},
  };
  for (const DescriptionCase& c : cases) EXPECT_EQ(DescribeIncomingRule(c.rule), c.line);
}

TEST(IncomingRuleDescriptionTest, NamesTheMailboxWithoutFoldersOrExtension) {
  struct MailboxCase {
    const char* destination;
    // Folders go first, then the last extension, then the rest is quoted: "Work.FLD/O'Brien.twm"
    // becomes "O'Brien.twm", "O'Brien" and finally 'O''Brien'. An empty destination still gets its
    // pair of quotes.
    const char* shown;
  } const cases[] = {
      {"Work.FLD/Clients.FLD/Invoices.twm", "'Invoices'"},
      {"Work.FLD/O'Brien.twm", "'O''Brien'"},  // single quotes doubled inside the quotes
      {"Notes v1.2.twm", "'Notes v1.2'"},      // cut at the last "." only
      {"", "''"},
  };
  for (const MailboxCase& c : cases) {
    cIncomingRule rule = Rule(1, 2, "x", 1);
    rule.DownloadDestination = c.destination;
    EXPECT_EQ(DescribeIncomingRule(rule), std::string("If the SUBJECT contains x then Download to folder ") + c.shown);
  }
}

TEST(IncomingRuleDescriptionTest, DoublesQuotesInSoundAndForwardTexts) {
  cIncomingRule sound = Rule(1, 2, "x", 4);
  // The quote is doubled in the file name that remains once the path is cut, and ".wav" stays,
  // unlike the extension of a mailbox.
  sound.SoundFile = "/home/me/Sounds/it's here.wav";
  EXPECT_EQ(DescribeIncomingRule(sound), "If the SUBJECT contains x then Play the sound 'it''s here.wav'");
  cIncomingRule forward = Rule(1, 2, "x", 5);
  forward.ForwardAddress = "o'brien@example.org";
  EXPECT_EQ(DescribeIncomingRule(forward), "If the SUBJECT contains x then Forward to address 'o''brien@example.org'");
}

}  // namespace
}  // namespace tw
