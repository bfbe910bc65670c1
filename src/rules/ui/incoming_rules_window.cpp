/*
 * Binds the shared rule list window to the incoming rules by handing it a table of list functions;
 * the base constructor loads the list and fills the rows.
 */
#include "rules/ui/incoming_rules_window.h"

#include "rules/incoming_rule_description.h"
#include "rules/incoming_rules.h"

namespace tw {
namespace {

// The window keeps a reference to this table, so it needs static lifetime; entries follow the
// field order of RuleListOperations.
const RuleListOperations<cIncomingRule> kIncomingList = {IncomingRules,       LoadIncomingRules,
                                                         DescribeIncomingRule, AddIncomingRule,
                                                         ReplaceIncomingRule, DeleteIncomingRule,
                                                         SwapIncomingRules};

}  // namespace

TfrmIncomingRules::TfrmIncomingRules(MailboxChooser chooser, QWidget* parent)
    : RuleListWindow("Incoming rules", kIncomingList, std::move(chooser), parent) {
  setObjectName("TfrmIncomingRules");
}

void ShowIncomingRulesWindow(QWidget* parent, const MailboxChooser& chooser) {
  TfrmIncomingRules window(chooser, parent);
  window.exec();
}

}  // namespace tw
