// Which part of a message a rule's test looks at. Incoming and outgoing rules
// number the fields alike (0 to 6); only the account field is worded
// differently in their descriptions. Pure functions.
#pragma once

#include <string>

#include "store/tw3_message.h"

namespace tw {

enum CriteriaFieldValue : int {
  kFieldAuthor = 0,
  kFieldSubject = 1,
  kFieldRecipient = 2,
  kFieldSender = 3,
  kFieldCC = 4,
  kFieldAccount = 5,
  kFieldBody = 6,
};

// The message value a field compares: From, Subject, SendTo, Sender, CC,
// Account, or the body lines each followed by CR LF. False for a field number
// outside 0 to 6, which only a hand-edited file can hold; such a rule never
// matches, whatever its comparison.
bool MessageValueOfField(const cTW3Message& message, int criteria_field, std::string& value);

// Whether a rule with this field, comparison and criteria text matches.
bool RuleTestMatches(const cTW3Message& message, int criteria_field, int criteria_type,
                     const std::string& criteria);

}  // namespace tw
