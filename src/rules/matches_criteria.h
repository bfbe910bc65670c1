// The one text test of every rule, incoming and outgoing: a message value
// compared with a rule's criteria text after lowering the ASCII letters A to Z
// (no other byte changes, no trimming, no wildcards). A letter beyond ASCII
// matches only in the same case. Older Windows-1252 text on either side is
// read as UTF-8 first, the way the windows show it. Pure function.
#pragma once

#include <string>

namespace tw {

// The comparisons a rule can ask for, by their stored numbers.
enum CriteriaTypeValue : int {
  kCriteriaIs = 0,
  kCriteriaIsNot = 1,
  kCriteriaContains = 2,
  kCriteriaDoesNotContain = 3,
};

// True when `message_value` passes the test `criteria_type` with `criteria`.
// An empty criteria is never contained in anything; an unknown type never passes.
bool MatchesCriteria(int criteria_type, const std::string& criteria, const std::string& message_value);

}  // namespace tw
