// The main window's rule commands: the incoming and outgoing rules windows,
// the rules made from the focused message, "&Block sender", and the incoming
// rule editor opened for a contact.
#include "mainwindow/ui/browse_folder_dialog.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/main_window.h"
#include "rules/criteria_field.h"
#include "rules/ui/incoming_rule_properties.h"
#include "rules/ui/incoming_rules_window.h"
#include "rules/ui/outgoing_rule_properties.h"
#include "rules/ui/outgoing_rules_window.h"

namespace tw {

MailboxChooser TfrmMain::RuleMailboxChooser() {
  return [this](QWidget* parent) -> std::optional<std::string> {
    // Any mailbox, the one being shown included; the editors refuse Unsent
    // themselves, with a message that says why.
    BrowseFolderDialog dialog(*folder_model_, "", parent);
    dialog.SetAccepts([](const FolderNode* node) { return node != nullptr && node->IsMailbox(); });
    if (dialog.exec() != QDialog::Accepted || dialog.SelectedNode() == nullptr) return std::nullopt;
    return dialog.SelectedNode()->info.path;
  };
}

bool TfrmMain::FocusedMessage(cTW3Message& message) {
  TQDB* mailbox = data_.CurrentMailbox();
  std::string key = FocusedKey();
  if (mailbox == nullptr || key.empty()) return false;
  tw3m_Init(message);
  return data_.FetchMessage(*mailbox, key, -1, true, message);
}

void TfrmMain::ManageIncomingRules() { ShowIncomingRulesWindow(this, RuleMailboxChooser()); }

void TfrmMain::ManageOutgoingRules() { ShowOutgoingRulesWindow(this, RuleMailboxChooser()); }

void TfrmMain::CreateIncomingRuleFromFocused() {
  cTW3Message message;
  if (!FocusedMessage(message)) return;
  CreateIncomingRule(this, RuleMailboxChooser(), CriteriaExamplesFromMessage(message), kFieldSubject);
}

void TfrmMain::CreateOutgoingRuleFromFocused() {
  cTW3Message message;
  if (!FocusedMessage(message)) return;
  CreateOutgoingRule(this, RuleMailboxChooser(), CriteriaExamplesFromMessage(message), kFieldSubject);
}

void TfrmMain::BlockFocusedSender() {
  cTW3Message message;
  if (FocusedMessage(message)) BlockSender(message);
}

void TfrmMain::CreateIncomingRuleFromContact(QWidget* owner, const CriteriaExamples& examples) {
  CreateIncomingRule(owner ? owner : this, RuleMailboxChooser(), examples, kFieldAuthor);
}

}  // namespace tw
