// The rules the main window creates outside the rules windows: from a
// selected message, from a contact, and "&Block sender". The window opens the
// rule editor with the example texts given here and, on OK, appends the rule
// with LoadAndAdd...Rule, which reloads the list first so that it holds the
// file's current rules. User-interface thread.
#pragma once

#include <array>
#include <string>

#include "rules/incoming_rule.h"
#include "rules/outgoing_rule.h"
#include "store/tw3_message.h"

namespace tw {

// One example criteria text per criteria field (0 to 6), shown by the editor
// when that field is chosen until the user types.
using CriteriaExamples = std::array<std::string, 7>;

// Author: the display name; Subject, Recipient, "Sender" field, CC field and
// Account from the message; Body empty. Both rule kinds use the same examples.
CriteriaExamples CriteriaExamplesFromMessage(const cTW3Message& message);
// Author: the contact's e-mail address; the others empty. The editor opens
// with the Author field chosen.
CriteriaExamples CriteriaExamplesFromContact(const std::string& email);

bool LoadAndAddIncomingRule(const cIncomingRule& rule);
bool LoadAndAddOutgoingRule(const cOutgoingRule& rule);

inline constexpr const char* kRuleCreatedCaption = "Rule created";
inline constexpr const char* kRuleCreatedText =
    "Rule created. All further emails from this sender will be deleted without storing.\n"
    "To change the rule, go to \"Tools > Manage incoming rules\".";

// "If the AUTHOR is <the whole From value> then delete it off the server".
cIncomingRule BlockSenderRule(const cTW3Message& message);
// Appends BlockSenderRule (after reloading the list) and tells the user so.
bool BlockSender(const cTW3Message& message);

}  // namespace tw
