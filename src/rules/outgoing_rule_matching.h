// Deciding where a sent message is filed: the first outgoing rule whose test
// matches decides (a disabled rule matches nothing); no match means "into
// Sent Items" (action 2). A move or copy rule whose mailbox file is gone is
// told to a RuleProblemSink (a box when none is given) and the message goes
// to Sent Items instead. User-interface thread.
#pragma once

#include "rules/outgoing_rule.h"
#include "rules/rule_problem_log.h"
#include "store/tw3_message.h"

namespace tw {

inline constexpr const char* kReviewOutgoingRuleText = "Please review the rule from (menu) Tools > Manage outgoing rules";

// The deciding rule as a copy with MoveDestination made full, or action 2.
cOutgoingRule MatchOutgoingRules(const cTW3Message& message);
cOutgoingRule MatchOutgoingRules(const cTW3Message& message, const RuleProblemSink& problems);

}  // namespace tw
