#include "rules/incoming_rule_matching.h"

#include "platform/file_system.h"
#include "rules/criteria_field.h"
#include "rules/incoming_rules.h"
#include "rules/mailbox_paths.h"

namespace tw {
namespace {

void FallBackToInbox(cIncomingRule& result) {
  result.ActionType = kIncomingDownloadTo;
  result.DownloadDestination = FullMailboxPath(kInboxMailbox);
}

cIncomingRule InboxDefault() {
  cIncomingRule result;
  FallBackToInbox(result);
  return result;
}

// The result of the rule that matched, after its checks.
cIncomingRule ResultOfRule(const cIncomingRule& rule, const RuleProblemSink& problems) {
  cIncomingRule result = rule;
  result.DownloadDestination = FullMailboxPath(rule.DownloadDestination);
  // Only an existing mailbox can take the message: storing into a path that
  // is gone would fail for every message the rule meets, or make a mailbox
  // the folder tree does not show.
  if (IncomingActionStores(result.ActionType) && !MailboxExists(result.DownloadDestination)) {
    problems(true, kInvalidRuleCaption,
             "A rule corresponding to a received message points to an invalid folder:\n" +
                 result.DownloadDestination + "\n" + kReviewIncomingRuleText);
    FallBackToInbox(result);
  } else if (result.ActionType < kIncomingDeleteFromServer || result.ActionType > kIncomingForward) {
    problems(false, "Tidewing", "cIncomingRule.Action has an invalid (" + std::to_string(result.ActionType) + ") value!");
    FallBackToInbox(result);
  }
  return result;
}

}  // namespace

IncomingMatch MatchIncomingRulesWithIndex(const cTW3Message& message) {
  return MatchIncomingRulesWithIndex(message, AskAboutRuleProblem);
}

IncomingMatch MatchIncomingRulesWithIndex(const cTW3Message& message, const RuleProblemSink& problems) {
  // The list may change while a warning waits for the user, so nothing of it
  // is touched after a rule has matched.
  const std::vector<cIncomingRule>& rules = IncomingRules();
  for (size_t i = 0; i < rules.size(); ++i) {
    if (rules[i].Disabled) continue;
    if (!RuleTestMatches(message, rules[i].CriteriaField, rules[i].CriteriaType, rules[i].Criteria)) continue;
    cIncomingRule matched = rules[i];
    return {ResultOfRule(matched, problems), static_cast<int>(i), matched};
  }
  return {InboxDefault(), -1, {}};
}

cIncomingRule MatchIncomingRules(const cTW3Message& message) { return MatchIncomingRulesWithIndex(message).result; }

}  // namespace tw
