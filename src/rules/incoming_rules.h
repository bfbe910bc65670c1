// The process-wide incoming rule list and its file, TW35_IncomingRules.ini in
// the home folder. Empty from program start until the first
// LoadIncomingRules; each get-mail task, the rules window and the commands
// that create a rule from outside it reload it first. Every change saves the
// whole file at once. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "rules/incoming_rule.h"

namespace tw {

const std::vector<cIncomingRule>& IncomingRules();

void LoadIncomingRules();
// Rewrites the file from the list; an empty list removes it. False (after a
// report) when the file could not be written.
bool SaveIncomingRules();
bool AddIncomingRule(const cIncomingRule& rule);
// The operations below take 0-based indices and do nothing for an index
// outside the list.
bool ReplaceIncomingRule(size_t index, const cIncomingRule& rule);
// The last rule takes the deleted rule's place.
bool DeleteIncomingRule(size_t index);
bool SwapIncomingRules(size_t a, size_t b);

}  // namespace tw
