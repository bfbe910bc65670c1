/*
 * Joins an optional disabled prefix, the condition worded by DescribeRuleCondition and a phrase
 * for the action into one line.
 */
#include "rules/incoming_rule_description.h"

#include "platform/file_system.h"
#include "rules/rule_description.h"

namespace tw {
namespace {

std::string DescribeIncomingAction(const cIncomingRule& rule) {
  switch (rule.ActionType) {
    case kIncomingDeleteFromServer:
      return "Delete from server and don't download";
    case kIncomingDownloadTo:
      return "Download to folder " + SingleQuoted(MailboxNameOf(rule.DownloadDestination));
    case kIncomingDownloadAndKeep:
      // Names no folder, although this action also stores into DownloadDestination.
      return "Download but do not delete from server";
    case kIncomingIgnore:
      return "Ignore message";
    case kIncomingPlaySound:
      return "Play the sound " + SingleQuoted(FileNameOf(rule.SoundFile));
    case kIncomingForward:
      return "Forward to address " + SingleQuoted(rule.ForwardAddress);
    default:
      // An action number outside 0 to 5 adds nothing, so the line ends after "then ".
      return "";
  }
}

}  // namespace

std::string DescribeIncomingRule(const cIncomingRule& rule) {
  // The condition already ends in a space, so the action phrase follows it directly.
  return std::string(rule.Disabled ? kDisabledRulePrefix : "") +
         DescribeRuleCondition(rule.CriteriaField, rule.CriteriaType, rule.Criteria,
                               "ACCOUNT ON WHICH IT WAS RECEIVED") +
         DescribeIncomingAction(rule);
}

}  // namespace tw
