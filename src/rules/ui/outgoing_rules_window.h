// "Outgoing rules" (TfrmOutgoingRules): the outgoing rule list in the rules
// window, edited with "Outgoing rule properties".
#pragma once

#include "rules/outgoing_rule.h"
#include "rules/ui/outgoing_rule_properties.h"
#include "rules/ui/rule_list_window.h"

namespace tw {

class TfrmOutgoingRules : public RuleListWindow<cOutgoingRule, TfrmOutgoingRule> {
 public:
  explicit TfrmOutgoingRules(MailboxChooser chooser, QWidget* parent = nullptr);
};

// "Manage &outgoing rules".
void ShowOutgoingRulesWindow(QWidget* parent, const MailboxChooser& chooser);

}  // namespace tw
