// The readable line of an incoming rule, as the rules window lists it:
// "If the SUBJECT contains invoice then Download to folder 'Inbox'".
#pragma once

#include <string>

#include "rules/incoming_rule.h"

namespace tw {

std::string DescribeIncomingRule(const cIncomingRule& rule);

}  // namespace tw
