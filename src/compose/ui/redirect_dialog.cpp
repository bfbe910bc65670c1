/*
 * Asks where to redirect a message and passes the answer on. RedirectWithDialog runs the dialog
 * modally; "Put in Unsent" and "Send Now" both go through Choose, which records the action and
 * accepts, while "Cancel" rejects with no action recorded. After the dialog closes, its address
 * text and action are read from the object, which is still alive on the stack, and handed to
 * RedirectMessage.
 */
#include "compose/ui/redirect_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "addressbook/ui/browse_contacts_dialog.h"
#include "app/ui/stored_text.h"

namespace tw {

TfrmRedirectEmail::TfrmRedirectEmail(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmRedirectEmail"));
  setWindowTitle(QStringLiteral("Redirect email"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("Redirect email to another address"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  auto* text = new QLabel(QStringLiteral("Enter the email where the email will be resent preserving all its fields."));
  text->setWordWrap(true);
  layout->addWidget(text);

  auto* field_row = new QHBoxLayout;
  address_ = new QLineEdit;
  address_->setObjectName(QStringLiteral("edtAddress"));
  address_->setMinimumWidth(320);
  browse_ = new QPushButton(QStringLiteral("..."));
  browse_->setObjectName(QStringLiteral("btnBrowse"));
  // Push buttons in a QDialog are auto-default, so this one would take over the Enter key while it
  // has the focus. With that off, Enter stays with "Send Now".
  browse_->setAutoDefault(false);
  browse_->setFixedWidth(browse_->fontMetrics().horizontalAdvance(browse_->text()) + 24);
  field_row->addWidget(address_, 1);
  field_row->addWidget(browse_);
  layout->addLayout(field_row);

  auto* button_row = new QHBoxLayout;
  put_in_unsent_ = new QPushButton(QStringLiteral("Put in Unsent"));
  put_in_unsent_->setObjectName(QStringLiteral("btnPutInUnsent"));
  send_now_ = new QPushButton(QStringLiteral("&Send Now"));
  send_now_->setObjectName(QStringLiteral("btnSendNow"));
  send_now_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("&Cancel"));
  cancel_->setObjectName(QStringLiteral("btnCancel"));
  button_row->addStretch(1);
  for (QPushButton* button : {put_in_unsent_, send_now_, cancel_}) button_row->addWidget(button);
  layout->addLayout(button_row);

  auto update_buttons = [this] {
    bool has_text = !address_->text().isEmpty();
    put_in_unsent_->setEnabled(has_text);
    send_now_->setEnabled(has_text);
  };
  // No textChanged signal has come yet for the empty new field, so the first state of the two
  // buttons is set by hand.
  update_buttons();
  connect(address_, &QLineEdit::textChanged, this, update_buttons);
  connect(browse_, &QPushButton::clicked, this, [this] { BrowseContactsForField(); });
  connect(put_in_unsent_, &QPushButton::clicked, this, [this] { Choose(RedirectAction::kPutInUnsent); });
  connect(send_now_, &QPushButton::clicked, this, [this] { Choose(RedirectAction::kSendNow); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Joins with a bare comma: "a@x" in the field and "b@x" appended give "a@x,b@x". Because setText
// emits textChanged, the redirect buttons become enabled without further work here.
void TfrmRedirectEmail::AppendAddresses(const std::string& addresses) {
  if (addresses.empty()) return;
  QString text = address_->text();
  address_->setText(text.isEmpty() ? StoredText(addresses) : text + QLatin1Char(',') + StoredText(addresses));
}

std::string TfrmRedirectEmail::Addresses() const { return RecordText(address_->text()); }

void TfrmRedirectEmail::Choose(RedirectAction action) {
  // An empty field never redirects, whatever closes the dialog.
  if (address_->text().isEmpty()) return;
  // The action has to be stored before accept() ends exec(), since the caller reads Chosen() right
  // after.
  chosen_ = action;
  accept();
}

void TfrmRedirectEmail::BrowseContactsForField() {
  std::string addresses;
  if (BrowseContacts(addresses, this)) AppendAddresses(addresses);
}

void RedirectWithDialog(TDataMain& data, SendTaskRegistry* registry, const std::string& mailbox_path,
                        const std::string& key, QWidget* parent) {
  if (key.empty()) return;
  TfrmRedirectEmail dialog(parent);
  // Testing Chosen() as well as the result keeps the dereference below valid if the dialog is ever
  // accepted without going through Choose.
  if (dialog.exec() != QDialog::Accepted || !dialog.Chosen()) return;
  RedirectRequest request;
  request.mailbox_path = mailbox_path;
  request.key = key;
  request.addresses = dialog.Addresses();
  RedirectMessage(data, registry, request, *dialog.Chosen());
}

}  // namespace tw
