/*
 * Words an outgoing rule as an optional disabled prefix, the shared condition and a phrase for its
 * action.
 */
#include "rules/outgoing_rule_description.h"

#include "platform/file_system.h"
#include "rules/rule_description.h"

namespace tw {
namespace {

std::string DescribeOutgoingAction(const cOutgoingRule& rule) {
  switch (rule.ActionType) {
    case kOutgoingMoveTo:
      return "MOVE to folder " + SingleQuoted(MailboxNameOf(rule.MoveDestination));
    case kOutgoingCopyTo:
      return "COPY to folder " + SingleQuoted(MailboxNameOf(rule.MoveDestination));
    case kOutgoingPlaySound:
      // Unlike every other name in a description, the sound file stands unquoted.
      return "Play a sound: " + FileNameOf(rule.SoundFile);
    default:
      // Action 2, into Sent Items, has no phrase of its own and ends here like an unknown number:
      // the line then stops after "then ".
      return "";
  }
}

}  // namespace

std::string DescribeOutgoingRule(const cOutgoingRule& rule) {
  // The prefix comes first, so a disabled rule still shows its full condition and action behind
  // it.
  return std::string(rule.Disabled ? kDisabledRulePrefix : "") +
         DescribeRuleCondition(rule.CriteriaField, rule.CriteriaType, rule.Criteria, "ACCOUNT ON WHICH IT WAS SENT") +
         DescribeOutgoingAction(rule);
}

}  // namespace tw
