#include "rules/outgoing_rule_matching.h"

#include "app/user_prompt.h"
#include "platform/file_system.h"
#include "rules/criteria_field.h"
#include "rules/incoming_rule_matching.h"
#include "rules/mailbox_paths.h"
#include "rules/outgoing_rules.h"

namespace tw {
namespace {

void WarnInvalidFolder(const std::string& full_path) {
  CurrentPrompt().Warn(kInvalidRuleCaption,
                       "A rule corresponding to a sent message points to an invalid folder:\n" + full_path +
                           "\nPlease review the rule from (menu) Configure -> outgoing rules");
}

cOutgoingRule ResultOfRule(const cOutgoingRule& rule) {
  cOutgoingRule result = rule;
  result.MoveDestination = FullMailboxPath(rule.MoveDestination);
  bool files_elsewhere = result.ActionType == kOutgoingMoveTo || result.ActionType == kOutgoingCopyTo;
  if (files_elsewhere && !FileExists(result.MoveDestination)) {
    WarnInvalidFolder(result.MoveDestination);
    result.ActionType = kOutgoingToSentItems;
  }
  return result;
}

}  // namespace

cOutgoingRule MatchOutgoingRules(const cTW3Message& message) {
  for (const cOutgoingRule& rule : OutgoingRules()) {
    if (!RuleTestMatches(message, rule.CriteriaField, rule.CriteriaType, rule.Criteria)) continue;
    // A copy: the list may change while the warning waits for the user.
    cOutgoingRule matched = rule;
    return ResultOfRule(matched);
  }
  cOutgoingRule result;
  result.ActionType = kOutgoingToSentItems;
  return result;
}

}  // namespace tw
