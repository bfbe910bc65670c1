// The readable line of an outgoing rule, as the rules window lists it:
// "If the RECIPIENT is boss@example.org then MOVE to folder 'Boss'".
#pragma once

#include <string>

#include "rules/outgoing_rule.h"

namespace tw {

std::string DescribeOutgoingRule(const cOutgoingRule& rule);

}  // namespace tw
