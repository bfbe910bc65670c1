// "Outgoing rule properties" (TfrmOutgoingRule): the editor of one outgoing
// rule. It only edits a copy: whoever opened it saves the rule it reads back
// on OK.
#pragma once

#include "rules/outgoing_rule.h"
#include "rules/ui/rule_editor_base.h"

namespace tw {

class TfrmOutgoingRule : public RuleEditorBase {
  Q_OBJECT
 public:
  // Opens with the values of a new rule and no examples.
  explicit TfrmOutgoingRule(MailboxChooser chooser, QWidget* parent = nullptr);

  // A new rule with example criteria, starting on `field`.
  void StartNew(const CriteriaExamples& examples, int field);
  // An existing rule, every control from its fields.
  void FillFromRule(const cOutgoingRule& rule);
  // The rule as the editor holds it now.
  cOutgoingRule Rule() const;

 protected:
  bool StoresInUnsent() const override { return RuleStoresInUnsent(Rule()); }

 private:
  cOutgoingRule base_;  // what the editor does not show stays as it was
};

// "Create an outgoing rule": the editor with examples on `field`; on OK the
// rule is appended to the file's current rules. True when a rule was added.
bool CreateOutgoingRule(QWidget* parent, const MailboxChooser& chooser, const CriteriaExamples& examples,
                        int field);

}  // namespace tw
