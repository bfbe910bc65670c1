// The process-wide outgoing rule list and its file, TW35_OutgoingRules.ini in
// the home folder. Empty from program start until the first
// LoadOutgoingRules; each send task, the rules window and the command that
// creates a rule from a message reload it first. Every change saves the
// whole file at once. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "rules/outgoing_rule.h"

namespace tw {

const std::vector<cOutgoingRule>& OutgoingRules();

void LoadOutgoingRules();
// Rewrites the file from the list; an empty list removes it. False (after a
// report) when the file could not be written.
bool SaveOutgoingRules();
bool AddOutgoingRule(const cOutgoingRule& rule);
// The operations below take 0-based indices and do nothing for an index
// outside the list.
bool ReplaceOutgoingRule(size_t index, const cOutgoingRule& rule);
// The last rule takes the deleted rule's place.
bool DeleteOutgoingRule(size_t index);
bool SwapOutgoingRules(size_t a, size_t b);

}  // namespace tw
