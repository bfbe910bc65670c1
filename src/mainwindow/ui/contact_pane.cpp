/*
 * Shows a group box above a list of contacts and takes its content from the address book through
 * the ContactPaneView calls. Changes made by those calls run with filling_ set, so that the Qt
 * signals they cause are not taken for the user's own edits or choices. Picking another group
 * refills the list, and an edited name goes to RenameContact. Other actions leave the pane as
 * signals for its owner.
 */
#include "mainwindow/ui/contact_pane.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include "addressbook/contact_store.h"
#include "app/ui/qt_user_prompt.h"

namespace tw {

ContactPane::ContactPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("contactPane"));
  group_box_ = new QComboBox;
  group_box_->setObjectName(QStringLiteral("contactGroupBox"));
  contacts_ = new QListWidget;
  contacts_->setObjectName(QStringLiteral("contactPaneList"));
  contacts_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  contacts_->setEditTriggers(QAbstractItemView::EditKeyPressed);
  contacts_->setContextMenuPolicy(Qt::CustomContextMenu);
  contacts_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(group_box_);
  layout->addWidget(contacts_, 1);

  connect(group_box_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) FillContactPane(ShownGroup());
  });
  connect(contacts_, &QListWidget::itemDoubleClicked, this, [this] { emit SendMailRequested(); });
  connect(contacts_, &QListWidget::currentItemChanged, this, [this] { emit FocusChanged(); });
  connect(contacts_, &QListWidget::itemChanged, this, &ContactPane::NameEdited);
  connect(contacts_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
    // A right click counts as on a contact only if a row lies under the pointer and something is
    // selected. The position is relative to the viewport, so the viewport maps it to the screen.
    bool on_contact = contacts_->itemAt(position) != nullptr && !contacts_->selectedItems().isEmpty();
    emit MenuRequested(contacts_->viewport()->mapToGlobal(position), on_contact);
  });
  // Registered last, because the view calls use both widgets.
  SetContactPaneView(this);
}

ContactPane::~ContactPane() {
  // Another pane may have registered itself since, and its registration must stay.
  if (InstalledContactPane() == this) SetContactPaneView(nullptr);
}

std::string ContactPane::ShownGroup() const { return FromQt(group_box_->currentText()); }

void ContactPane::ShowGroupList(const std::vector<std::string>& groups, const std::string& selected) {
  filling_ = true;
  group_box_->clear();
  for (const std::string& group : groups) group_box_->addItem(ToQt(group));
  // MatchFixedString ignores case, so "work" finds "Work". Without a match the first group is
  // shown. The contact list is not refilled here.
  int index = group_box_->findText(ToQt(selected), Qt::MatchFixedString);
  group_box_->setCurrentIndex(index < 0 ? 0 : index);
  filling_ = false;
}

void ContactPane::AppendGroup(const std::string& name) {
  // Qt selects the first entry added to an empty box, which would otherwise start a refill from
  // inside this call.
  filling_ = true;
  group_box_->addItem(ToQt(name));
  filling_ = false;
}

void ContactPane::RenameGroupEntry(int index, const std::string& new_name) {
  group_box_->setItemText(index, ToQt(new_name));
}

void ContactPane::RemoveGroupEntry(int index) {
  // Read before the removal, which changes the current index.
  bool was_shown = group_box_->currentIndex() == index;
  filling_ = true;
  group_box_->removeItem(index);
  // The next group moves into the removed place. With three groups and index 2 removed, min(2, 1)
  // picks the new last one.
  if (was_shown && group_box_->count() > 0) group_box_->setCurrentIndex(std::min(index, group_box_->count() - 1));
  filling_ = false;
  // The list still held the deleted group's contacts: commands on them would
  // act on the group the box shows now.
  if (was_shown) FillContactPane(ShownGroup());
}

QListWidgetItem* ContactPane::NewItem(const std::string& name) {
  auto* item = new QListWidgetItem(ToQt(name));
  // The name as last stored, kept beside the visible text. NameEdited needs it to know what the
  // contact was called before the edit.
  item->setData(Qt::UserRole, ToQt(name));
  // List items are not editable by default, and editItem would not open an editor.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

void ContactPane::ShowContactNames(const std::vector<std::string>& names) {
  filling_ = true;
  contacts_->clear();
  for (const std::string& name : names) contacts_->addItem(NewItem(name));
  if (contacts_->count() > 0) contacts_->setCurrentRow(0);
  filling_ = false;
  // Emitted explicitly because Qt reports no change of the current item when an empty list
  // replaces an empty list.
  emit FocusChanged();
}

void ContactPane::AppendContactName(const std::string& name) {
  filling_ = true;
  contacts_->addItem(NewItem(name));
  filling_ = false;
}

std::vector<std::string> ContactPane::SelectedNames() const {
  std::vector<std::string> names;
  // Walks the rows because selectedItems promises no list order.
  for (int row = 0; row < contacts_->count(); ++row) {
    if (contacts_->item(row)->isSelected()) names.push_back(FromQt(contacts_->item(row)->text()));
  }
  return names;
}

std::string ContactPane::FocusedName() const {
  QListWidgetItem* item = contacts_->currentItem();
  return item ? FromQt(item->text()) : std::string();
}

bool ContactPane::HasFocusedContact() const { return contacts_->currentItem() != nullptr; }

void ContactPane::StartRenaming() {
  if (QListWidgetItem* item = contacts_->currentItem()) contacts_->editItem(item);
}

void ContactPane::NameEdited(QListWidgetItem* item) {
  // itemChanged also fires for the setData and setText calls below and for filling the list.
  if (filling_) return;
  std::string old_name = FromQt(item->data(Qt::UserRole).toString());
  std::string new_name = FromQt(item->text());
  if (old_name == new_name) return;
  std::string group = ShownGroup();
  filling_ = true;
  // After editing "Ann" to "Anna" the role still holds "Ann". Success moves the role to "Anna";
  // failure puts the text back to "Ann", so both agree again either way.
  if (RenameContact(old_name, new_name, group)) {
    item->setData(Qt::UserRole, ToQt(new_name));
  } else {
    item->setText(ToQt(old_name));
  }
  filling_ = false;
  ReloadAddressBookIfShowing(group);
}

bool ContactPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched != contacts_) return QWidget::eventFilter(watched, event);
  // Qt first offers a key as ShortcutOverride. Accepting that makes it arrive again as a normal
  // KeyPress, and only this second event emits a signal, so one key press gives one command.
  bool shortcut = event->type() == QEvent::ShortcutOverride;
  if (!shortcut && event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  bool del = key->key() == Qt::Key_Delete;
  if ((!enter && !del) || key->modifiers() != Qt::NoModifier || !HasFocusedContact())
    return QWidget::eventFilter(watched, event);
  // The window's Delete and Enter act on messages; on the list they act on
  // the contacts, so the list takes the keys before the window's shortcuts.
  if (shortcut) {
    event->accept();
    return true;
  }
  if (enter) emit SendMailRequested();
  if (del) emit DeleteRequested();
  return true;
}

}  // namespace tw
