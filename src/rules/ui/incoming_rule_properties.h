// "Incoming rule properties" (TfrmIncomingRule): the editor of one incoming
// rule. It only edits a copy: whoever opened it saves the rule it reads back
// on OK. Besides the shared parts it has the forward address, which
// "Browse contacts" adds to.
#pragma once

#include "rules/incoming_rule.h"
#include "rules/ui/rule_editor_base.h"

class QLineEdit;

namespace tw {

class TfrmIncomingRule : public RuleEditorBase {
  Q_OBJECT
 public:
  // Opens with the values of a new rule and no examples.
  explicit TfrmIncomingRule(MailboxChooser chooser, QWidget* parent = nullptr);

  // A new rule with example criteria, starting on `field`.
  void StartNew(const CriteriaExamples& examples, int field);
  // An existing rule, every control from its fields.
  void FillFromRule(const cIncomingRule& rule);
  // The rule as the editor holds it now.
  cIncomingRule Rule() const;

  QLineEdit* ForwardEdit() const { return forward_; }
  // Forward "...": the chosen contacts' addresses appended to the field.
  void BrowseForwardContacts();

 protected:
  bool StoresInUnsent() const override { return RuleStoresInUnsent(Rule()); }

 private:
  cIncomingRule base_;  // what the editor does not show stays as it was
  QLineEdit* forward_;
  std::string forward_bytes_;
};

// "&Create an incoming rule" and the contact pane's "Create an incoming
// rule...": the editor with examples on `field`; on OK the rule is appended
// to the file's current rules. True when a rule was added.
bool CreateIncomingRule(QWidget* parent, const MailboxChooser& chooser, const CriteriaExamples& examples,
                        int field);

}  // namespace tw
