/*
 * Shows the accounts in a list and passes what the user does there on to the account store. The
 * rows are a copy of the file: after a change Fill() builds them anew, so row pointers and the
 * selection do not survive it. Each row carries its stored name as data, and SelectedName() takes
 * it from there for the commands. Edits made in the list itself arrive through ItemChanged(),
 * which filling_ keeps quiet while Fill() sets the rows.
 */
#include "transport/ui/accounts_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/error_report.h"
#include "app/ui/button_row.h"
#include "app/ui/stored_text.h"
#include "app/user_prompt.h"
#include "transport/account_store.h"
#include "transport/ui/create_account_window.h"
#include "transport/ui/account_properties_window.h"
#include "transport/ui/window_parts.h"

namespace tw {
namespace {

constexpr int kCheckColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kEmailColumn = 2;
// The account name as it stands in the file, kept beside the editable text.
constexpr int kNameRole = Qt::UserRole;
// Set by Fill() on the name cell, so that ShowsDefaultImage() can answer without comparing icons.
constexpr int kDefaultRole = Qt::UserRole + 1;

// A refused rename leaves the file as it was; the list is filled again from it.
void ReportRenameFailure(RenameAccountOutcome outcome, const std::string& old_name) {
  switch (outcome) {
    case RenameAccountOutcome::kRenamed:
      break;
    case RenameAccountOutcome::kNameTaken:
      ReportError(kTakenAccountNameText);
      break;
    case RenameAccountOutcome::kUnusableName:
      ReportError(kUnusableAccountNameText);
      break;
    case RenameAccountOutcome::kWriteFailed:
      ReportError(ErrorWhile("Cannot write " + AppAccountsFileForReport(), "renaming the account " + old_name));
      break;
  }
}

}  // namespace

AccountsWindow::AccountsWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Accounts");
  setObjectName("AccountsWindow");
  auto* layout = new QVBoxLayout(this);
  AddWindowHeading(this, layout, "Mail accounts window",
                   "This window contains your mail accounts. Use it to add, modify and delete them.");
  list_ = new QTreeWidget(this);
  list_->setObjectName("lstAccounts");
  list_->setColumnCount(3);
  list_->setHeaderLabels({"", " Name", " Email"});
  list_->setRootIsDecorated(false);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Double click is left out as a way to start editing because it opens the properties.
  list_->setEditTriggers(QAbstractItemView::EditKeyPressed);
  list_->setAllColumnsShowFocus(true);
  // The view makes the first cell current when it gets the focus, without
  // selecting it: on the check column that cell drew as an empty framed box,
  // and F2 there edited a cell that holds no text. The name is the cell to
  // stand on, wherever the user clicked.
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    // Setting the index raises currentChanged again, and the column test ends that second call.
    // NoUpdate moves the current cell without touching the selection.
    if (current.isValid() && current.column() != kNameColumn)
      list_->selectionModel()->setCurrentIndex(current.siblingAtColumn(kNameColumn), QItemSelectionModel::NoUpdate);
  });
  layout->addWidget(list_);

  ListWindowButtons buttons = AddListWindowButtons(layout, this, "&New", "btnNew");
  auto* new_button = buttons.first;
  properties_ = buttons.properties;
  delete_ = buttons.remove;
  auto* close = buttons.close;

  connect(new_button, &QPushButton::clicked, this, &AccountsWindow::NewAccount);
  connect(properties_, &QPushButton::clicked, this, &AccountsWindow::ShowProperties);
  connect(delete_, &QPushButton::clicked, this, &AccountsWindow::DeleteSelected);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &AccountsWindow::UpdateButtons);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { ShowProperties(); });
  connect(list_, &QTreeWidget::itemChanged, this, &AccountsWindow::ItemChanged);
  connect(list_, &QTreeWidget::customContextMenuRequested, this, &AccountsWindow::ShowContextMenu);
  // Must come after properties_ and delete_ are set, because Fill() ends in UpdateButtons(), which
  // uses both.
  Fill();
}

void AccountsWindow::Fill() {
  // Setting check states and texts raises itemChanged, the same signal as a user's edit. Without
  // this flag ItemChanged() would send values just read back to the store and queue another
  // Fill(), which would do the same again.
  filling_ = true;
  list_->clear();
  std::string default_account = GetDefaultAccount();
  QStyle* style = QApplication::style();
  for (const std::string& name : ListAccounts()) {
    AccountRecord account = ReadAccount(name);
    bool is_default = name == default_account;
    auto* row = new QTreeWidgetItem(list_);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    // The box has the opposite sense of the record: DoNotCheckMail true gives an empty box, and
    // ItemChanged() passes a ticked box to SetCheckMail as true.
    row->setCheckState(kCheckColumn, account.DoNotCheckMail ? Qt::Unchecked : Qt::Checked);
    row->setText(kNameColumn, StoredText(name));
    row->setData(kNameColumn, kNameRole, QByteArray::fromStdString(name));
    row->setData(kNameColumn, kDefaultRole, is_default);
    row->setIcon(kNameColumn, style->standardIcon(is_default ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon));
    row->setText(kEmailColumn, StoredText(account.ListedAddress()));
  }
  filling_ = false;
  // The new rows are unselected, so this disables both buttons until the user picks a row.
  UpdateButtons();
}

bool AccountsWindow::ShowsDefaultImage(const QTreeWidgetItem* row) {
  return row->data(kNameColumn, kDefaultRole).toBool();
}

std::string AccountsWindow::SelectedName() const {
  QTreeWidgetItem* row = list_->currentItem();
  // The current row need not be selected: a cell can become current just because the list got the
  // focus. Such a row counts as none, and the commands return on the empty name.
  if (!row || !row->isSelected()) return "";
  return row->data(kNameColumn, kNameRole).toByteArray().toStdString();
}

void AccountsWindow::UpdateButtons() {
  bool selected = !list_->selectedItems().isEmpty();
  properties_->setEnabled(selected);
  delete_->setEnabled(selected);
}

void AccountsWindow::NewAccount() {
  CreateAccount(this);
  Fill();
}

void AccountsWindow::ShowProperties() {
  std::string name = SelectedName();
  if (name.empty()) return;
  EditAccount(name, this);
  Fill();
}

void AccountsWindow::DeleteSelected() {
  std::string name = SelectedName();
  if (name.empty()) return;
  if (CurrentPrompt().AskYesNo("Confirmation", "Are you certain you wish to delete this account?", false) !=
      PromptAnswer::kYes)
    return;
  DeleteAccount(name);
  Fill();
}

void AccountsWindow::SetSelectedAsDefault() {
  std::string name = SelectedName();
  if (name.empty()) return;
  SetDefaultAccount(name);
  Fill();
}

void AccountsWindow::RenameSelected() {
  // This opens the editor and returns; the renaming happens in ItemChanged() once the user has
  // finished the edit.
  if (QTreeWidgetItem* row = list_->currentItem()) list_->editItem(row, kNameColumn);
}

void AccountsWindow::ItemChanged(QTreeWidgetItem* item, int column) {
  if (filling_) return;
  // Editing changes the visible text but not the data under kNameRole, so this is still the old
  // name. If "Work" is edited to "Home", name is "Work" and new_name is "Home", and RenameAccount
  // gets both.
  std::string name = item->data(kNameColumn, kNameRole).toByteArray().toStdString();
  if (column == kCheckColumn) {
    SetCheckMail(name, item->checkState(kCheckColumn) == Qt::Checked);
  } else if (column == kNameColumn) {
    std::string new_name = RecordText(item->text(kNameColumn), name);
    if (new_name != name) ReportRenameFailure(RenameAccount(name, new_name), name);
  } else {
    return;
  }
  // Filling again from inside the list's own signal would delete the item
  // that is still being handled.
  QMetaObject::invokeMethod(this, &AccountsWindow::Fill, Qt::QueuedConnection);
}

void AccountsWindow::ShowContextMenu(const QPoint& position) {
  QMenu menu(this);
  // The commands for one account are offered only over a row, but they act on the selected or
  // current row, not on this position.
  bool on_row = list_->itemAt(position) != nullptr;
  if (on_row) {
    menu.addAction("&Set as default acccount", this, &AccountsWindow::SetSelectedAsDefault);
    menu.addAction("Properties", this, &AccountsWindow::ShowProperties);
    menu.addAction("Rename", this, &AccountsWindow::RenameSelected);
    menu.addAction("Delete", this, &AccountsWindow::DeleteSelected);
    menu.addSeparator();
  }
  menu.addAction("New...", this, &AccountsWindow::NewAccount);
  // The signal gives the position in viewport coordinates, so the viewport maps it to the screen.
  // The menu can live on the stack because exec() waits until it closes.
  menu.exec(list_->viewport()->mapToGlobal(position));
}

void ShowAccountsWindow(QWidget* parent) {
  AccountsWindow window(parent);
  // There is no result to return: changes go to the store as they are made, so closing the window
  // has nothing left to save or undo.
  window.exec();
}

}  // namespace tw
