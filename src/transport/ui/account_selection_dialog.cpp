/*
 * Lists the account names and hands back the stored name of the picked one. The constructor fills
 * the list and ties the OK button to the selection; SelectAccount() runs the dialog and asks
 * Chosen() once it was accepted.
 */
#include "transport/ui/account_selection_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/stored_text.h"
#include "transport/account_store.h"

namespace tw {

AccountSelectionDialog::AccountSelectionDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Accounts selection");
  setObjectName("AccountSelectionDialog");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Please select the account to use:", this));
  list_ = new QListWidget(this);
  list_->setObjectName("lstAccounts");
  for (const std::string& name : ListAccounts()) {
    // The stored name rides along: it is the account's key, and an older
    // Windows-1252 name would not survive the trip through the shown text.
    auto* item = new QListWidgetItem(StoredText(name), list_);
    item->setData(Qt::UserRole, QByteArray::fromStdString(name));
  }
  if (list_->count() > 0) list_->setCurrentRow(0);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setText("&OK");
  buttons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
  layout->addWidget(buttons);
  auto update = [this] { ok_->setEnabled(!list_->selectedItems().isEmpty()); };
  // Called once by hand because row 0 was selected before the signal is connected. With no
  // accounts nothing is selected, and without this call the button would still be enabled.
  update();
  connect(list_, &QListWidget::itemSelectionChanged, this, update);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::optional<std::string> AccountSelectionDialog::Chosen() const {
  QList<QListWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  // The list keeps Qt's default single selection, so the first selected item is the only one.
  return selected.front()->data(Qt::UserRole).toByteArray().toStdString();
}

std::optional<std::string> SelectAccount(QWidget* parent) {
  AccountSelectionDialog dialog(parent);
  // Cancelling has to be checked here, because Chosen() would still give the selected row.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Chosen();
}

}  // namespace tw
