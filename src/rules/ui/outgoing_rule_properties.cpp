/*
 * Edits one outgoing rule by keeping a full copy in base_ and laying the control values over it
 * when read back. StartNew or FillFromRule sets both the copy and the controls, and Rule() merges
 * them. CreateOutgoingRule runs the editor and adds the result only on OK.
 */
#include "rules/ui/outgoing_rule_properties.h"

#include "rules/criteria_field.h"
#include "rules/rules_from_main_window.h"
#include "rules/ui/criteria_line.h"
#include "rules/ui/rule_target_fields.h"

namespace tw {

TfrmOutgoingRule::TfrmOutgoingRule(MailboxChooser chooser, QWidget* parent)
    : RuleEditorBase("Outgoing rule properties", "Account with which it was sent", std::move(chooser), parent) {
  setObjectName("TfrmOutgoingRule");
  AddActionRow("Move it to...", kOutgoingMoveTo, destination_);
  // No widget here: destination_ already sits beside the move option, and Rule() stores its
  // mailbox whichever action is checked.
  AddActionRow("Copy it to...", kOutgoingCopyTo, nullptr);
  AddActionRow("Play a sound", kOutgoingPlaySound, sound_);
  FinishLayout(kOutgoingPlaySound);
  // Needs the options added above, since ShowAction can only check a button already in the group.
  StartNew({}, kFieldSubject);
}

void TfrmOutgoingRule::StartNew(const CriteriaExamples& examples, int field) {
  base_ = NewOutgoingRule();
  base_.CriteriaField = field;
  criteria_->StartNew(examples, field, base_.CriteriaType);
  ShowAction(base_.ActionType);
  destination_->SetMailbox(base_.MoveDestination);
  sound_->SetPath("");
}

void TfrmOutgoingRule::FillFromRule(const cOutgoingRule& rule) {
  base_ = rule;
  criteria_->ShowRule(rule.CriteriaField, rule.CriteriaType, rule.Criteria);
  ShowAction(rule.ActionType);
  destination_->SetMailbox(rule.MoveDestination);
  sound_->SetPath(rule.SoundFile);
}

cOutgoingRule TfrmOutgoingRule::Rule() const {
  // Starting from base_ carries over the fields that have no control.
  cOutgoingRule rule = base_;
  rule.Criteria = criteria_->Criteria();
  rule.CriteriaType = criteria_->Type();
  rule.CriteriaField = criteria_->Field();
  rule.MoveDestination = destination_->Mailbox();
  rule.SoundFile = sound_->Path();
  rule.ActionType = ChosenAction(base_.ActionType);
  // A rule the user has reviewed and confirmed acts again.
  rule.Disabled = 0;
  return rule;
}

bool CreateOutgoingRule(QWidget* parent, const MailboxChooser& chooser, const CriteriaExamples& examples,
                        int field) {
  TfrmOutgoingRule editor(chooser, parent);
  editor.StartNew(examples, field);
  if (editor.exec() != QDialog::Accepted) return false;
  return LoadAndAddOutgoingRule(editor.Rule());
}

}  // namespace tw
