#include "rules/incoming_rule_matching.h"

#include "app/user_prompt.h"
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

// Actions that store the message where only an existing mailbox will do. A
// sound rule stores too, but its mailbox is taken as it stands.
bool NeedsExistingDestination(int action) {
  return action == kIncomingDownloadTo || action == kIncomingDownloadAndKeep || action == kIncomingForward;
}

void AskThePrompt(bool is_warning, const std::string& caption, const std::string& text) {
  if (is_warning)
    CurrentPrompt().Warn(caption, text);
  else
    CurrentPrompt().Inform(caption, text);
}

// The result of the rule that matched, after its checks.
cIncomingRule ResultOfRule(const cIncomingRule& rule, const RuleProblemSink& problems) {
  cIncomingRule result = rule;
  result.DownloadDestination = FullMailboxPath(rule.DownloadDestination);
  if (NeedsExistingDestination(result.ActionType) && !FileExists(result.DownloadDestination)) {
    problems(true, kInvalidRuleCaption,
             "A rule corresponding to a received message points to an invalid folder:\n" +
                 result.DownloadDestination + "\nPlease review the rule from (menu) Configure -> incoming rules");
    FallBackToInbox(result);
  } else if (result.ActionType < kIncomingDeleteFromServer || result.ActionType > kIncomingForward) {
    problems(false, "Tidewing", "cIncomingRule.Action has an invalid (" + std::to_string(result.ActionType) + ") value!");
    FallBackToInbox(result);
  }
  return result;
}

}  // namespace

IncomingMatch MatchIncomingRulesWithIndex(const cTW3Message& message) {
  return MatchIncomingRulesWithIndex(message, AskThePrompt);
}

IncomingMatch MatchIncomingRulesWithIndex(const cTW3Message& message, const RuleProblemSink& problems) {
  // The list may change while a warning waits for the user, so nothing of it
  // is touched after a rule has matched.
  const std::vector<cIncomingRule>& rules = IncomingRules();
  for (size_t i = 0; i < rules.size(); ++i) {
    if (!RuleTestMatches(message, rules[i].CriteriaField, rules[i].CriteriaType, rules[i].Criteria)) continue;
    cIncomingRule matched = rules[i];
    return {ResultOfRule(matched, problems), static_cast<int>(i), matched};
  }
  return {InboxDefault(), -1, {}};
}

cIncomingRule MatchIncomingRules(const cTW3Message& message) { return MatchIncomingRulesWithIndex(message).result; }

}  // namespace tw
