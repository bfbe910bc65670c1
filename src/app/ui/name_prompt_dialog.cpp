/*
 * Asks for a name in a small dialog with a bold heading, a line of text and an entry field. "&OK"
 * can be used only while something is typed, so an accepted dialog has a non-empty entry.
 */
#include "app/ui/name_prompt_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw {

NamePromptDialog::NamePromptDialog(const QString& caption, const QString& title, const QString& text,
                                   QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(title);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  layout->addWidget(new QLabel(text));
  entry_ = new QLineEdit;
  layout->addWidget(entry_);
  auto* buttons = new QDialogButtonBox;
  ok_ = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  // The field starts empty and textChanged has not fired yet, so the button is disabled by hand.
  // Only emptiness counts: a single space enables it.
  ok_->setEnabled(false);
  connect(entry_, &QLineEdit::textChanged, this, [this](const QString& typed) { ok_->setEnabled(!typed.isEmpty()); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

}  // namespace tw
