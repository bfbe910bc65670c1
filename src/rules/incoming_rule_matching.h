// Deciding what happens to a retrieved message: the first incoming rule whose
// test matches decides (a disabled rule matches nothing); no match means
// "download into the Inbox". A rule that stores into a mailbox file that is
// gone, or that holds an action number no editor writes, is told to a
// RuleProblemSink (a box for a caller the user waits on, the task's log for
// a get-mail task) and the message goes to the Inbox instead.
// User-interface thread.
#pragma once

#include <functional>
#include <string>

#include "rules/incoming_rule.h"
#include "rules/rule_problem_log.h"
#include "store/tw3_message.h"

namespace tw {

inline constexpr const char* kInvalidRuleCaption = "Invalid rule";
// Where the user mends a rule, as the invalid-rule texts name it.
inline constexpr const char* kReviewIncomingRuleText = "Please review the rule from (menu) Tools > Manage incoming rules";

// The deciding rule as a copy with DownloadDestination made full, or the
// Inbox default. Reads the shared list as it stands; warnings go through
// CurrentPrompt().
cIncomingRule MatchIncomingRules(const cTW3Message& message);

// The same, and which rule decided, for diagnostics that must say so.
struct IncomingMatch {
  cIncomingRule result;
  int rule_index = -1;        // position in the list; -1 when no rule matched
  cIncomingRule deciding_rule;  // as it stood in the list
};
IncomingMatch MatchIncomingRulesWithIndex(const cTW3Message& message);

// Where a rule that cannot be followed is told: a warning for a mailbox that
// is gone, an information for a bad action number. Without a sink, a box.
IncomingMatch MatchIncomingRulesWithIndex(const cTW3Message& message, const RuleProblemSink& problems);

}  // namespace tw
