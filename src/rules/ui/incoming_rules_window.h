// "Incoming rules" (TfrmIncomingRules): the incoming rule list in the rules
// window, edited with "Incoming rule properties".
#pragma once

#include "rules/incoming_rule.h"
#include "rules/ui/incoming_rule_properties.h"
#include "rules/ui/rule_list_window.h"

namespace tw {

class TfrmIncomingRules : public RuleListWindow<cIncomingRule, TfrmIncomingRule> {
 public:
  explicit TfrmIncomingRules(MailboxChooser chooser, QWidget* parent = nullptr);
};

// "Manage &incoming rules".
void ShowIncomingRulesWindow(QWidget* parent, const MailboxChooser& chooser);

}  // namespace tw
