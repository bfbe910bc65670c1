/*
 * Lets the user gather contacts from several groups into one list and hands back their addresses
 * as one string. Choosing a group refills the upper list from the contact store; the add and
 * remove commands then change the lists and finish by working out again which buttons are enabled.
 * The rows themselves are the only record of the choice: an address is read from the store when
 * its row is made, travels with the row, and is read back from the cell after OK. BrowseContacts
 * runs this cycle from building the dialog to returning the result.
 */
#include "addressbook/ui/browse_contacts_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "addressbook/contact_names.h"
#include "addressbook/contact_store.h"
#include "addressbook/ui/group_tree.h"
#include "app/options.h"
#include "app/ui/qt_user_prompt.h"
#include "app/ui/stored_text.h"
#include "app/ui/window_size.h"

namespace tw {
namespace {

constexpr const char* kSection = "BrowseContacts";
constexpr int kDefaultWidth = 620, kDefaultHeight = 440, kDefaultLeftPane = 150, kDefaultTopPane = 200;

QTreeWidget* ContactTable() {
  auto* list = new QTreeWidget;
  list->setHeaderLabels({QStringLiteral(" Name"), QStringLiteral(" Email")});
  list->setRootIsDecorated(false);
  // MoveRows and RemoveSelected act on the whole selection, so several rows must be selectable at
  // once.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setColumnWidth(0, 170);
  return list;
}

}  // namespace

BrowseContactsDialog::BrowseContactsDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Browse contacts"));
  groups_ = new QTreeWidget;
  groups_->setHeaderHidden(true);
  groups_->setRootIsDecorated(false);
  upper_ = ContactTable();
  upper_->setObjectName(QStringLiteral("upperList"));
  lower_ = ContactTable();
  lower_->setObjectName(QStringLiteral("lowerList"));

  add_ = new QPushButton(QStringLiteral("&Add"));
  add_all_ = new QPushButton(QStringLiteral("&Add all"));
  remove_ = new QPushButton(QStringLiteral("&Remove"));
  remove_all_ = new QPushButton(QStringLiteral("Remove all"));
  auto* button_row = new QHBoxLayout;
  for (QPushButton* button : {add_, add_all_, remove_, remove_all_}) button_row->addWidget(button);
  button_row->addStretch(1);
  auto* upper_pane = new QWidget;
  auto* upper_layout = new QVBoxLayout(upper_pane);
  upper_layout->setContentsMargins(0, 0, 0, 0);
  upper_layout->addWidget(upper_);
  upper_layout->addLayout(button_row);

  top_bottom_ = new QSplitter(Qt::Vertical);
  top_bottom_->addWidget(upper_pane);
  top_bottom_->addWidget(lower_);
  left_right_ = new QSplitter(Qt::Horizontal);
  left_right_->addWidget(groups_);
  left_right_->addWidget(top_bottom_);
  left_right_->setStretchFactor(1, 1);

  auto* buttons = new QDialogButtonBox;
  ok_ = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(left_right_, 1);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(add_, &QPushButton::clicked, this, &BrowseContactsDialog::AddSelected);
  connect(add_all_, &QPushButton::clicked, this, &BrowseContactsDialog::AddAll);
  connect(remove_, &QPushButton::clicked, this, &BrowseContactsDialog::RemoveSelected);
  connect(remove_all_, &QPushButton::clicked, this, &BrowseContactsDialog::RemoveAll);
  connect(upper_, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelected(); });
  connect(upper_, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(lower_, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(groups_, &QTreeWidget::currentItemChanged, this, [this] { ShowGroup(); });

  // The tree is filled after its signal is connected, so making the first group current already
  // runs ShowGroup. The direct call that follows covers a tree without groups, where no current
  // item changes; a second run does no harm because ShowGroup starts by clearing.
  FillGroupTree(groups_);
  ShowGroup();
  RestoreSizes();
}

// Rebuilds the upper list only. Rows already in the lower list stay, which is how choices from
// several groups add up.
void BrowseContactsDialog::ShowGroup() {
  upper_->clear();
  std::string group = GroupOfNode(groups_->currentItem());
  std::vector<std::string> names = ContactNames(group);
  // Names that compare equal keep the order ContactNames gave them.
  std::stable_sort(names.begin(), names.end(), ContactNameLess);
  for (const std::string& name : names) {
    cContact contact = ReadGroupContact(name, group, true);
    new QTreeWidgetItem(upper_, QStringList{StoredText(name), StoredText(contact.Email)});
  }
  if (upper_->topLevelItemCount() > 0) upper_->setCurrentItem(upper_->topLevelItem(0));
  UpdateButtons();
}

void BrowseContactsDialog::MoveRows(bool all) {
  int old_position = upper_->currentItem() ? upper_->indexOfTopLevelItem(upper_->currentItem()) : 0;
  // The rows are collected before any is moved, because taking one out shifts the indexes of the
  // rows after it and a single loop would skip some.
  std::vector<QTreeWidgetItem*> moving;
  for (int row = 0; row < upper_->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = upper_->topLevelItem(row);
    if (all || item->isSelected()) moving.push_back(item);
  }
  for (QTreeWidgetItem* item : moving) {
    // Taking a row out passes its ownership to the caller without deleting it; the lower list then
    // becomes its owner.
    upper_->takeTopLevelItem(upper_->indexOfTopLevelItem(item));
    item->setSelected(false);
    lower_->addTopLevelItem(item);
  }
  int remaining = upper_->topLevelItemCount();
  // Keeps the current row near where it was. With five rows and the last two moved from position
  // 4, three remain and min(4, 2) picks the new last row.
  if (remaining > 0) upper_->setCurrentItem(upper_->topLevelItem(std::min(old_position, remaining - 1)));
  // Gives the lower list a current row, which UpdateButtons needs to enable OK and the remove
  // buttons.
  if (lower_->topLevelItemCount() > 0) lower_->setCurrentItem(lower_->topLevelItem(lower_->topLevelItemCount() - 1));
  UpdateButtons();
}

void BrowseContactsDialog::AddSelected() { MoveRows(false); }
void BrowseContactsDialog::AddAll() { MoveRows(true); }

void BrowseContactsDialog::RemoveSelected() {
  // selectedItems() returns a separate list, so deleting rows, which also takes them out of the
  // tree, does not disturb the loop.
  for (QTreeWidgetItem* item : lower_->selectedItems()) delete item;
  UpdateButtons();
}

void BrowseContactsDialog::RemoveAll() {
  lower_->clear();
  UpdateButtons();
}

// A list's current row stands for "there is something to act on", so code that fills a list must
// also set its current row.
void BrowseContactsDialog::UpdateButtons() {
  bool upper_row = upper_->currentItem() != nullptr;
  bool lower_row = lower_->currentItem() != nullptr;
  add_->setEnabled(upper_row);
  add_all_->setEnabled(upper_row);
  remove_->setEnabled(lower_row);
  remove_all_->setEnabled(lower_row);
  ok_->setEnabled(lower_row);
}

std::string BrowseContactsDialog::ChosenAddresses() const {
  std::string addresses;
  for (int row = 0; row < lower_->topLevelItemCount(); ++row) {
    if (row > 0) addresses += ",";
    addresses += RecordText(lower_->topLevelItem(row)->text(1));
  }
  return addresses;
}

void BrowseContactsDialog::RestoreSizes() {
  IniFile options = OptionsFile();
  // Must come first, because the second pane of each splitter is worked out from the window's
  // width and height.
  RestoreWindowSize(*this, kSection, QSize(kDefaultWidth, kDefaultHeight), QSize(300, 200));
  int width = this->width();
  int height = this->height();
  int left = std::max(40, options.ReadInteger(kSection, "LeftPaneWidth", kDefaultLeftPane));
  int top = std::max(40, options.ReadInteger(kSection, "TopPaneHeight", kDefaultTopPane));
  // At the default sizes this gives 150 and 470 across, 200 and 240 down. If a large stored value
  // makes the sum exceed the window, the splitter scales both panes to fit.
  left_right_->setSizes({left, std::max(100, width - left)});
  top_bottom_->setSizes({top, std::max(60, height - top)});
}

void BrowseContactsDialog::SaveSizes() const {
  IniFile options = OptionsFile();
  // Only the first pane of each splitter is stored, since RestoreSizes derives the other. A pane
  // collapsed to 0 is stored as 0 and comes back as 40.
  options.WriteValues({{kSection, "Height", std::to_string(height())},
                       {kSection, "Width", std::to_string(width())},
                       {kSection, "LeftPaneWidth", std::to_string(left_right_->sizes().value(0))},
                       {kSection, "TopPaneHeight", std::to_string(top_bottom_->sizes().value(0))}});
}

// QDialog's accept() and reject() both end here, so the sizes are kept after Cancel as well as
// after OK.
void BrowseContactsDialog::done(int result) {
  SaveSizes();
  QDialog::done(result);
}

bool BrowseContacts(std::string& addresses, QWidget* parent) {
  BrowseContactsDialog dialog(parent);
  // On Cancel the caller's string is left as it was.
  if (dialog.exec() != QDialog::Accepted) return false;
  addresses = dialog.ChosenAddresses();
  return true;
}

}  // namespace tw
