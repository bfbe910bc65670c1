// Deciding what happens to a retrieved message: the first incoming rule whose
// test matches decides; no match means "download into the Inbox". A rule that
// points at a mailbox file that is gone, or that holds an action number no
// editor writes, is reported to the user (once per message, while the caller
// waits) and the message goes to the Inbox instead. User-interface thread.
#pragma once

#include <functional>
#include <string>

#include "rules/incoming_rule.h"
#include "store/tw3_message.h"

namespace tw {

inline constexpr const char* kInvalidRuleCaption = "Invalid rule";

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

// Where the boxes about a rule that cannot be evaluated go: a warning for a
// mailbox that is gone, an information box for a bad action number. A task
// that matches many messages passes its own, to show each box once.
using RuleProblemSink = std::function<void(bool is_warning, const std::string& caption, const std::string& text)>;
IncomingMatch MatchIncomingRulesWithIndex(const cTW3Message& message, const RuleProblemSink& problems);

}  // namespace tw
