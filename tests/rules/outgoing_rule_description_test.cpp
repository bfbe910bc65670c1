#include "rules/outgoing_rule_description.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

cOutgoingRule Rule(int field, int type, const char* criteria, int action) {
  cOutgoingRule rule;
  rule.CriteriaField = field;
  rule.CriteriaType = type;
  rule.Criteria = criteria;
  rule.ActionType = action;
  rule.MoveDestination = "Work.FLD/O'Brien.twm";
  rule.SoundFile = "/usr/share/sounds/it's sent.wav";
  return rule;
}

TEST(OutgoingRuleDescriptionTest, DescribesEveryAction) {
  struct DescriptionCase {
    cOutgoingRule rule;
    const char* line;
  } const cases[] = {
      {Rule(2, 0, "boss@example.org", 0), "If the RECIPIENT is boss@example.org then MOVE to folder 'O''Brien'"},
      {Rule(1, 2, "report", 1), "If the SUBJECT contains report then COPY to folder 'O''Brien'"},
      // A sound rule names the file without its path and without quotes.
      {Rule(5, 0, "Work", 3), "If the ACCOUNT ON WHICH IT WAS SENT is Work then Play a sound: it's sent.wav"},
      // Action 2 is only ever a result; like unknown numbers it describes nothing.
      {Rule(0, 1, "me", 2), "If the AUTHOR is not me then "},
      {Rule(-1, 4, "x", 9), "If the   x then "},
  };
  for (const DescriptionCase& c : cases) EXPECT_EQ(DescribeOutgoingRule(c.rule), c.line);
}

}  // namespace
}  // namespace tw
