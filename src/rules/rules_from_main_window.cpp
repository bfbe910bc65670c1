/*
 * Makes example criteria and ready rules from a message or contact and appends rules to the stored
 * lists. BlockSender builds its rule with BlockSenderRule, adds it through LoadAndAddIncomingRule
 * and informs the user only when that succeeds.
 */
#include "rules/rules_from_main_window.h"

#include "app/user_prompt.h"
#include "rules/criteria_field.h"
#include "rules/incoming_rules.h"
#include "rules/matches_criteria.h"
#include "rules/outgoing_rules.h"

namespace tw {

CriteriaExamples CriteriaExamplesFromMessage(const cTW3Message& message) {
  // The array starts with empty strings, so Body, which is not assigned below, has an empty
  // example.
  CriteriaExamples examples;
  examples[kFieldAuthor] = message.FromName;
  examples[kFieldSubject] = message.Subject;
  examples[kFieldRecipient] = message.SendTo;
  examples[kFieldSender] = message.Sender;
  examples[kFieldCC] = message.CC;
  examples[kFieldAccount] = message.Account;
  return examples;
}

CriteriaExamples CriteriaExamplesFromContact(const std::string& email) {
  CriteriaExamples examples;
  examples[kFieldAuthor] = email;
  return examples;
}

bool LoadAndAddIncomingRule(const cIncomingRule& rule) {
  // The reload must come first: loading after the add would replace the list that was just
  // extended.
  LoadIncomingRules();
  return AddIncomingRule(rule);
}

bool LoadAndAddOutgoingRule(const cOutgoingRule& rule) {
  LoadOutgoingRules();
  return AddOutgoingRule(rule);
}

cIncomingRule BlockSenderRule(const cTW3Message& message) {
  cIncomingRule rule;
  // From is used here, while the Author example above takes FromName.
  rule.Criteria = message.From;
  rule.CriteriaType = kCriteriaIs;
  rule.CriteriaField = kFieldAuthor;
  rule.ActionType = kIncomingDeleteFromServer;
  return rule;
}

bool BlockSender(const cTW3Message& message) {
  if (!LoadAndAddIncomingRule(BlockSenderRule(message))) return false;
  CurrentPrompt().Inform(kRuleCreatedCaption, kRuleCreatedText);
  return true;
}

}  // namespace tw
