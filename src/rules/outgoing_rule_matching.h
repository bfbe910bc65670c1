// Deciding where a sent message is filed: the first outgoing rule whose test
// matches decides; no match means "into Sent Items" (action 2). A move or copy
// rule whose mailbox file is gone is reported to the user (once per message)
// and the message goes to Sent Items instead. User-interface thread.
#pragma once

#include "rules/outgoing_rule.h"
#include "store/tw3_message.h"

namespace tw {

// The deciding rule as a copy with MoveDestination made full, or action 2.
cOutgoingRule MatchOutgoingRules(const cTW3Message& message);

}  // namespace tw
