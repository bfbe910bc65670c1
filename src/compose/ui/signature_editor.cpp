/*
 * Edits one signature's name and text without storing either. Every change in the two boxes runs
 * UpdateOk; a click on OK runs Confirm, which checks the name against the store before accepting.
 * The caller then takes the result from Name() and Lines().
 */
#include "compose/ui/signature_editor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/error_report.h"
#include "app/ui/qt_user_prompt.h"
#include "compose/signatures.h"
#include "compose/ui/dialog_buttons.h"
#include "compose/ui/signature_text.h"
#include "transport/ui/window_parts.h"

namespace tw {

TfrmSignature::TfrmSignature(const std::string& own_name, const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent), own_name_(own_name) {
  setWindowTitle("Create/Edit signature");
  setObjectName("TfrmSignature");
  auto* layout = new QVBoxLayout(this);
  AddWindowHeading(this, layout, "Create or modify signature", "Please fill in the required information here below.");

  auto* name_label = new QLabel("&Signature name", this);
  name_ = new QLineEdit(ToQt(own_name), this);
  name_->setObjectName("edtName");
  name_label->setBuddy(name_);
  layout->addWidget(name_label);
  layout->addWidget(name_);

  auto* message_label = new QLabel("&Signature's message:", this);
  message_ = new QPlainTextEdit(SignatureText(lines), this);
  message_->setObjectName("memMessage");
  message_label->setBuddy(message_);
  layout->addWidget(message_label);
  layout->addWidget(message_);

  ok_ = AddOkCancelRow(this, layout);

  connect(name_, &QLineEdit::textChanged, this, &TfrmSignature::UpdateOk);
  connect(message_, &QPlainTextEdit::textChanged, this, &TfrmSignature::UpdateOk);
  connect(ok_, &QPushButton::clicked, this, &TfrmSignature::Confirm);
  UpdateOk();
  name_->setFocus();
}

// Trimmed in the same way as in UpdateOk, so a name of blanks alone counts as empty and " Work "
// is checked and returned as "Work".
std::string TfrmSignature::Name() const { return FromQt(name_->text().trimmed()); }

std::vector<std::string> TfrmSignature::Lines() const { return SignatureLines(message_->toPlainText()); }

void TfrmSignature::UpdateOk() {
  ok_->setEnabled(!name_->text().trimmed().isEmpty() && !message_->toPlainText().isEmpty());
}

void TfrmSignature::Confirm() {
  // Confirm is public and can be called without the button, so the rule that both boxes hold
  // something is enforced here too.
  if (!ok_->isEnabled()) return;
  // The original name goes along so that an unchanged name is not taken for a clash.
  std::string problem = SignatureNameProblem(Name(), own_name_);
  if (!problem.empty()) {
    ReportError(problem);
    name_->setFocus();
    name_->selectAll();
    return;
  }
  accept();
}

}  // namespace tw
