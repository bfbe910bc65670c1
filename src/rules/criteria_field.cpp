/*
 * Turns a rule's field number into the message text it names, then lets MatchesCriteria compare
 * that text with the rule's criteria.
 */
#include "rules/criteria_field.h"

#include "mime/text_helpers.h"
#include "rules/matches_criteria.h"

namespace tw {

bool MessageValueOfField(const cTW3Message& message, int criteria_field, std::string& value) {
  switch (criteria_field) {
    case kFieldAuthor:
      value = message.From;
      return true;
    case kFieldSubject:
      value = message.Subject;
      return true;
    case kFieldRecipient:
      value = message.SendTo;
      return true;
    case kFieldSender:
      value = message.Sender;
      return true;
    case kFieldCC:
      value = message.CC;
      return true;
    case kFieldAccount:
      value = message.Account;
      return true;
    case kFieldBody:
      value = JoinLinesWithCrLf(message.Body);
      return true;
    default:
      // `value` is left as the caller passed it.
      return false;
  }
}

bool RuleTestMatches(const cTW3Message& message, int criteria_field, int criteria_type,
                     const std::string& criteria) {
  std::string value;
  // The field is checked first: with an unknown number the value would stay empty, and
  // MatchesCriteria would let "is not" pass for a criteria like "invoice".
  return MessageValueOfField(message, criteria_field, value) && MatchesCriteria(criteria_type, criteria, value);
}

}  // namespace tw
