/*
 * Builds the modal password prompt and turns its outcome into a yes or no for start-up. The dialog
 * only collects text; the check runs in AskStartupPassword, after the dialog has closed but while
 * it still exists to be read.
 */
#include "app/ui/startup_password_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/startup_password.h"
#include "app/ui/stored_text.h"

namespace tw {

StartupPasswordDialog::StartupPasswordDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Startup password");
  setObjectName("StartupPasswordDialog");
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel("Startup password", this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  auto* text = new QLabel(
      "A password is required in order to start Tidewing. Please enter it in the textbox here-below.", this);
  text->setWordWrap(true);
  layout->addWidget(text);
  entry_ = new QLineEdit(this);
  entry_->setEchoMode(QLineEdit::Password);
  layout->addWidget(entry_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  // The entry starts empty and textChanged fires only on a change, so the first state has to be
  // set here.
  ok_->setEnabled(false);
  layout->addWidget(buttons);
  connect(entry_, &QLineEdit::textChanged, this, [this](const QString& typed) { ok_->setEnabled(!typed.isEmpty()); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool AskStartupPassword() {
  StartupPasswordDialog dialog;
  if (dialog.exec() != QDialog::Accepted) return false;
  // One attempt per call: a wrong password returns false just as cancelling does, and RunTidewing
  // then ends with exit code 0.
  return CheckStartupPassword(RecordText(dialog.Entry()->text()));
}

}  // namespace tw
