/*
 * Binds the shared rule list window to the outgoing rules through a table of list functions; the
 * base constructor loads the list before it fills the rows.
 */
#include "rules/ui/outgoing_rules_window.h"

#include "rules/outgoing_rule_description.h"
#include "rules/outgoing_rules.h"

namespace tw {
namespace {

// Held by reference in the window, so it must outlive it; the order is that of the
// RuleListOperations fields.
const RuleListOperations<cOutgoingRule> kOutgoingList = {OutgoingRules,       LoadOutgoingRules,
                                                         DescribeOutgoingRule, AddOutgoingRule,
                                                         ReplaceOutgoingRule, DeleteOutgoingRule,
                                                         SwapOutgoingRules};

}  // namespace

TfrmOutgoingRules::TfrmOutgoingRules(MailboxChooser chooser, QWidget* parent)
    : RuleListWindow("Outgoing rules", kOutgoingList, std::move(chooser), parent) {
  setObjectName("TfrmOutgoingRules");
}

void ShowOutgoingRulesWindow(QWidget* parent, const MailboxChooser& chooser) {
  TfrmOutgoingRules window(chooser, parent);
  window.exec();
}

}  // namespace tw
