/*
 * Builds the incoming rule editor and the command that creates a rule with it. StartNew and
 * FillFromRule each put a rule in base_ and set the controls from it; Rule() goes the other way,
 * laying the controls' values over a copy of base_. CreateIncomingRule runs the dialog and appends
 * the result only after OK.
 */
#include "rules/ui/incoming_rule_properties.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "addressbook/ui/browse_contacts_dialog.h"
#include "app/ui/stored_text.h"
#include "rules/criteria_field.h"
#include "rules/rules_from_main_window.h"
#include "rules/ui/criteria_line.h"
#include "rules/ui/rule_target_fields.h"

namespace tw {

TfrmIncomingRule::TfrmIncomingRule(MailboxChooser chooser, QWidget* parent)
    : RuleEditorBase("Incoming rule properties", "Account with which it was received", std::move(chooser),
                     parent) {
  setObjectName("TfrmIncomingRule");
  // The address box and its button share one widget because an action row takes a single target
  // widget.
  auto* forward_row = new QWidget(this);
  auto* forward_layout = new QHBoxLayout(forward_row);
  forward_layout->setContentsMargins(0, 0, 0, 0);
  forward_ = new QLineEdit(forward_row);
  forward_->setObjectName("edtForwardAddress");
  auto* browse_contacts = new QPushButton("...", forward_row);
  browse_contacts->setObjectName("btnBrowseContacts");
  browse_contacts->setFixedWidth(32);
  forward_layout->addWidget(forward_, 1);
  forward_layout->addWidget(browse_contacts);
  connect(browse_contacts, &QPushButton::clicked, this, &TfrmIncomingRule::BrowseForwardContacts);

  AddActionRow("Delete message off server", kIncomingDeleteFromServer, nullptr);
  AddActionRow("Download it to", kIncomingDownloadTo, destination_);
  AddActionRow("Download but do not delete from server", kIncomingDownloadAndKeep, nullptr);
  AddActionRow("Do not download from server", kIncomingIgnore, nullptr);
  AddActionRow("Play a sound", kIncomingPlaySound, sound_);
  AddActionRow("Forward to address", kIncomingForward, forward_row);
  FinishLayout(kIncomingPlaySound);
  // Comes last because it fills controls created above, and leaves base_ and the controls in
  // agreement before any caller sets a rule.
  StartNew({}, kFieldSubject);
}

void TfrmIncomingRule::StartNew(const CriteriaExamples& examples, int field) {
  base_ = NewIncomingRule();
  // The caller's field replaces the Subject default, so base_ and the criteria line start on the
  // same one.
  base_.CriteriaField = field;
  criteria_->StartNew(examples, field, base_.CriteriaType);
  ShowAction(base_.ActionType);
  destination_->SetMailbox(base_.DownloadDestination);
  sound_->SetPath("");
  // Cleared together with the box, so bytes of a rule shown earlier are not used when the empty
  // text is read back.
  forward_bytes_.clear();
  forward_->clear();
}

void TfrmIncomingRule::FillFromRule(const cIncomingRule& rule) {
  base_ = rule;
  criteria_->ShowRule(rule.CriteriaField, rule.CriteriaType, rule.Criteria);
  ShowAction(rule.ActionType);
  destination_->SetMailbox(rule.DownloadDestination);
  sound_->SetPath(rule.SoundFile);
  // The stored bytes are kept beside the displayed text, and Rule() passes both to RecordText.
  forward_bytes_ = rule.ForwardAddress;
  forward_->setText(StoredText(rule.ForwardAddress));
}

cIncomingRule TfrmIncomingRule::Rule() const {
  // Starting from base_ carries over members that have no control here.
  cIncomingRule rule = base_;
  rule.Criteria = criteria_->Criteria();
  rule.CriteriaType = criteria_->Type();
  rule.CriteriaField = criteria_->Field();
  rule.DownloadDestination = destination_->Mailbox();
  rule.ForwardAddress = RecordText(forward_->text(), forward_bytes_);
  rule.SoundFile = sound_->Path();
  rule.ActionType = ChosenAction(base_.ActionType);
  // A rule the user has reviewed and confirmed acts again.
  rule.Disabled = 0;
  return rule;
}

void TfrmIncomingRule::BrowseForwardContacts() {
  std::string chosen;
  // When no contact is chosen, the field keeps its text.
  if (!BrowseContacts(chosen, this)) return;
  // Appending starts from the address as Rule() reads it, so edits made in the box are kept: "p"
  // with "q" chosen becomes "p,q".
  forward_->setText(StoredText(AppendForwardAddresses(Rule().ForwardAddress, {chosen})));
}

bool CreateIncomingRule(QWidget* parent, const MailboxChooser& chooser, const CriteriaExamples& examples,
                        int field) {
  TfrmIncomingRule editor(chooser, parent);
  editor.StartNew(examples, field);
  // exec() returns when the dialog closes; the editor is a local object, so its rule is read
  // before this function ends.
  if (editor.exec() != QDialog::Accepted) return false;
  // False can therefore also mean that the user confirmed but adding the rule failed.
  return LoadAndAddIncomingRule(editor.Rule());
}

}  // namespace tw
