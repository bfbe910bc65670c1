/*
 * Lays out the prompt and ties the OK button to the entry. The dialog itself hands out no
 * password: the caller reads Entry() after exec() reports acceptance, while the dialog still
 * exists.
 */
#include "app/ui/pop3_password_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw {

Pop3PasswordDialog::Pop3PasswordDialog(const QString& caption, const QString& title, const QString& text,
                                       QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  setObjectName("Pop3PasswordDialog");
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(title, this);
  heading->setObjectName("title");
  // Changes a copy of the label's own font, so family and size stay.
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  auto* explanation = new QLabel(text, this);
  explanation->setWordWrap(true);
  layout->addWidget(explanation);
  entry_ = new QLineEdit(this);
  entry_->setEchoMode(QLineEdit::Password);
  layout->addWidget(entry_);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
  buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
  // The entry starts empty and textChanged has not fired yet, so OK must be disabled by hand.
  ok_->setEnabled(false);
  // Enter in the entry presses OK, but only once it is enabled.
  ok_->setDefault(true);
  layout->addWidget(buttons);
  connect(entry_, &QLineEdit::textChanged, this, [this](const QString& typed) { ok_->setEnabled(!typed.isEmpty()); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

}  // namespace tw
