/*
 * Builds the dialog frame common to the rule editors and maps action numbers to radio buttons,
 * using each number as the button's id in one exclusive group. A derived constructor calls
 * AddActionRow for each option, then FinishLayout, and only then shows a rule. OK asks the derived
 * class about its current values before closing.
 */
#include "rules/ui/rule_editor_base.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/user_prompt.h"
#include "rules/ui/criteria_line.h"
#include "rules/ui/rule_target_fields.h"

namespace tw {

RuleEditorBase::RuleEditorBase(const char* title, const char* account_item, MailboxChooser chooser,
                               QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  layout_ = new QVBoxLayout(this);
  criteria_ = new CriteriaLine(account_item, this);
  layout_->addWidget(criteria_);
  layout_->addWidget(new QLabel("Then:", this));
  grid_ = new QGridLayout;
  grid_->setColumnStretch(1, 1);
  layout_->addLayout(grid_);
  actions_ = new QButtonGroup(this);
  destination_ = new MailboxField(std::move(chooser), this);
  sound_ = new SoundFileField(this);
}

QRadioButton* RuleEditorBase::ActionOption(int action) const {
  return static_cast<QRadioButton*>(actions_->button(action));
}

// `action` must not be negative: QButtonGroup replaces an id of -1 with one of its own, and
// ChosenAction reads negative ids as nothing checked.
void RuleEditorBase::AddActionRow(const char* text, int action, QWidget* beside) {
  auto* option = new QRadioButton(text, this);
  option->setObjectName(QString("rbAction%1").arg(action));
  actions_->addButton(option, action);
  int row = grid_->rowCount();
  grid_->addWidget(option, row, 0);
  if (beside) grid_->addWidget(beside, row, 1);
}

void RuleEditorBase::FinishLayout(int sound_action) {
  layout_->addStretch();
  auto* row = new QHBoxLayout;
  row->addStretch();
  ok_ = new QPushButton("&OK", this);
  ok_->setObjectName("btnOK");
  ok_->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("btnCancel");
  row->addWidget(ok_);
  row->addWidget(cancel);
  layout_->addLayout(row);
  connect(ok_, &QPushButton::clicked, this, &RuleEditorBase::TryAccept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Only a file picked by browsing emits Chosen; SetPath does not, so loading a rule's sound
  // leaves its action alone.
  connect(sound_, &SoundFileField::Chosen, this, [this, sound_action] { ShowAction(sound_action); });
}

void RuleEditorBase::ShowAction(int action) {
  if (QAbstractButton* option = actions_->button(action)) {
    option->setChecked(true);
  } else if (QAbstractButton* checked = actions_->checkedButton()) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for this one change.
    actions_->setExclusive(false);
    checked->setChecked(false);
    actions_->setExclusive(true);
  }
}

int RuleEditorBase::ChosenAction(int stored) const {
  // checkedId() is -1 with nothing checked: a stored 9 without an option comes back as 9.
  return actions_->checkedId() >= 0 ? actions_->checkedId() : stored;
}

void RuleEditorBase::TryAccept() {
  if (StoresInUnsent()) {
    CurrentPrompt().Warn(kUnsentDestinationCaption, kUnsentDestinationText);
    return;
  }
  accept();
}

}  // namespace tw
