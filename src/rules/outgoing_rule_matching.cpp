/*
 * Takes the first enabled outgoing rule that matches, in list order, and returns a checked copy of
 * it, or a Sent Items result.
 */
#include "rules/outgoing_rule_matching.h"

#include "rules/criteria_field.h"
#include "rules/incoming_rule_matching.h"
#include "rules/mailbox_paths.h"
#include "rules/outgoing_rules.h"

namespace tw {
namespace {

cOutgoingRule ResultOfRule(const cOutgoingRule& rule, const RuleProblemSink& problems) {
  cOutgoingRule result = rule;
  result.MoveDestination = FullMailboxPath(rule.MoveDestination);
  // Other actions do not file into MoveDestination, so a missing mailbox there raises no warning.
  if (OutgoingActionFilesElsewhere(result.ActionType) && !MailboxExists(result.MoveDestination)) {
    problems(true, kInvalidRuleCaption,
             "A rule corresponding to a sent message points to an invalid folder:\n" + result.MoveDestination + "\n" +
                 kReviewOutgoingRuleText);
    // Only the action changes; MoveDestination still holds the missing path, so callers must go by
    // ActionType.
    result.ActionType = kOutgoingToSentItems;
  }
  return result;
}

}  // namespace

cOutgoingRule MatchOutgoingRules(const cTW3Message& message) {
  return MatchOutgoingRules(message, AskAboutRuleProblem);
}

cOutgoingRule MatchOutgoingRules(const cTW3Message& message, const RuleProblemSink& problems) {
  for (const cOutgoingRule& rule : OutgoingRules()) {
    if (rule.Disabled) continue;
    if (!RuleTestMatches(message, rule.CriteriaField, rule.CriteriaType, rule.Criteria)) continue;
    // A copy: the list may change while the warning waits for the user.
    cOutgoingRule matched = rule;
    // Returning here ends the walk, so the list is not read again after a warning.
    return ResultOfRule(matched, problems);
  }
  cOutgoingRule result;
  // Must be set: a fresh record has action 0, a move, with an empty MoveDestination.
  result.ActionType = kOutgoingToSentItems;
  return result;
}

}  // namespace tw
