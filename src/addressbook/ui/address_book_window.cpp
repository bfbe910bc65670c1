/*
 * Runs the address book window: a group tree, the contacts of the current group and two read-only
 * boxes on the focused contact. A change of group reloads the list from the group's file, and a
 * change of row reads that contact again and updates the commands. Edits in place arrive through
 * itemChanged, where the name kept in Qt::UserRole is the old one and the text the new one. The
 * flag filling_ marks changes made by the code itself, so that they are not taken for renames.
 * Layout is restored in the constructor and saved on closing.
 */
#include "addressbook/ui/address_book_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDataStream>
#include <QDrag>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "addressbook/contact_copying.h"
#include "addressbook/contact_details.h"
#include "addressbook/contact_groups.h"
#include "addressbook/contact_mail.h"
#include "addressbook/contact_names.h"
#include "addressbook/contact_store.h"
#include "addressbook/mail_composer.h"
#include "addressbook/vcard_transfer.h"
#include "addressbook/ui/add_group_dialog.h"
#include "addressbook/ui/contact_properties_dialog.h"
#include "addressbook/ui/group_tree.h"
#include "addressbook/ui/new_contact_dialog.h"
#include "app/column_layout.h"
#include "app/error_report.h"
#include "app/options.h"
#include "app/ui/about_window.h"
#include "app/ui/qt_user_prompt.h"
#include "app/user_prompt.h"
#include "app/ui/stored_text.h"
#include "app/ui/window_size.h"

namespace tw {
namespace {

constexpr const char* kContactsMimeType = "application/x-tidewing-contacts";
constexpr const char* kWindowSection = "AddrWindow";
constexpr const char* kColumnSection = "AddrBook.ContactList";
// The saved names of the Name, Email and Home Page columns.
constexpr const char* kColumnNames[] = {"dxTreeListColumn1", "dxTreeListColumn2", "dxTreeListColumn4"};
// Indexed by logical column, like kColumnNames. Both arrays and the column numbers below have to
// keep the same order.
constexpr int kDefaultColumnWidths[] = {180, 200, 200};
constexpr int kDefaultWidth = 760, kDefaultHeight = 500;
constexpr int kNameColumn = 0, kEmailColumn = 1, kHomePageColumn = 2;

// The QPointer becomes null when the window is deleted. Since closing deletes the window, the next
// Open() then builds a new one instead of using a dangling pointer.
QPointer<TfrmAddressBook>& OpenWindow() {
  static QPointer<TfrmAddressBook> window;
  return window;
}

// Only the Name cell is edited in place.
class NameOnlyDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Returning null refuses the edit. The delegate has to do this because the editable flag of a
  // tree item covers the whole row, not one column.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return index.column() == kNameColumn ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
  }
};

QString ForBox(const std::string& text) {
  QString shown = StoredText(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

// The name under which the item was last stored. The UserRole copy does not change while the user
// edits the text, so an itemChanged handler can still tell what to rename.
std::string OldName(const QTreeWidgetItem* item) { return RecordText(item->data(0, Qt::UserRole).toString()); }

}  // namespace

// --- Dragging contacts onto a group ---------------------------------------------

bool GroupDropTree::AcceptsDropAt(const QPoint& position) const {
  // Refuses empty space and the group the drag came from. drag_source holds that group for the
  // length of a drag started in the contact list.
  QTreeWidgetItem* node = itemAt(position);
  return node && !IniFile::NamesEqual(GroupOfNode(node), drag_source);
}

// Entry is judged by the format alone, not by position. Qt sends no move events to a widget that
// ignored the enter event, so a drag entering over empty space could otherwise never reach a
// group.
void GroupDropTree::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(kContactsMimeType)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void GroupDropTree::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(kContactsMimeType) && AcceptsDropAt(event->position().toPoint())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void GroupDropTree::dropEvent(QDropEvent* event) {
  QPoint position = event->position().toPoint();
  if (!event->mimeData()->hasFormat(kContactsMimeType) || !AcceptsDropAt(position)) {
    event->ignore();
    return;
  }
  // Control decides at the moment of the drop, as the user sees it then.
  bool copy = (event->modifiers() & Qt::ControlModifier) != 0;
  // The action is set first and confirmed with accept(). acceptProposedAction() would put the
  // proposed action back and lose the choice made with Control.
  event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
  if (on_drop) on_drop(GroupOfNode(itemAt(position)), copy);
}

// The caller owns the returned object until setMimeData hands it to the drag. GroupDropTree checks
// only the format and does not decode the names; the window's drop handler takes them from the
// list's selection.
QMimeData* ContactDragList::ContactsMimeData(const QStringList& names) {
  QByteArray encoded;
  QDataStream stream(&encoded, QIODevice::WriteOnly);
  stream << names;
  auto* mime = new QMimeData;
  mime->setData(kContactsMimeType, encoded);
  return mime;
}

void ContactDragList::startDrag(Qt::DropActions) {
  QStringList names;
  for (QTreeWidgetItem* item : selectedItems()) names << item->text(kNameColumn);
  // Leaves before either callback has run, so on_drag_start and on_drag_end stay paired.
  if (names.isEmpty()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(ContactsMimeData(names));
  if (on_drag_start) on_drag_start();
  // Blocks until the drop is over, which is why on_drop still finds drag_source set. The result is
  // ignored: the view's own startDrag would remove the dragged rows after a move, while here the
  // list is reloaded from the file by on_drag_end.
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
  if (on_drag_end) on_drag_end();
}

// --- The window ------------------------------------------------------------------

TfrmAddressBook* TfrmAddressBook::Open() {
  QPointer<TfrmAddressBook>& window = OpenWindow();
  if (!window) {
    window = new TfrmAddressBook;
    window->show();
  }
  window->show();
  // Clears just the minimized bit, so a window that was maximized before it was minimized comes
  // back maximized.
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->raise();
  window->activateWindow();
  return window;
}

TfrmAddressBook* TfrmAddressBook::Instance() { return OpenWindow(); }

TfrmAddressBook::TfrmAddressBook() {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("addressBookWindow"));
  setWindowTitle(QStringLiteral("Corvane Tidewing - Address Book"));
  // The order of these steps matters. BuildCommands connects to the lists that BuildLists creates,
  // and any later change of group ends in UpdateCommands, which needs the actions and both group
  // menus to exist.
  BuildLists();
  BuildCommands();
  // Setting a role or flags on a node already in the tree raises itemChanged. GroupRenamed is held
  // off until the nodes have their stored names.
  filling_ = true;
  FillGroupTree(groups_);
  for (int index = 0; index < groups_->topLevelItemCount(); ++index) {
    QTreeWidgetItem* node = groups_->topLevelItem(index);
    node->setData(0, Qt::UserRole, node->text(0));
    // The node at index 0 is not given the edit flag, so the edit key does not open an editor on
    // it. RenameGroupCommand and DeleteGroupCommand treat index 0 the same way.
    if (index > 0) node->setFlags(node->flags() | Qt::ItemIsEditable);
  }
  filling_ = false;
  LoadLayout();
  // From here on, contacts and groups added elsewhere can reach the window through the installed
  // view, so the lists must be complete by now.
  SetAddressBookWindowView(this);
  GroupChanged();
}

TfrmAddressBook::~TfrmAddressBook() {
  // closeEvent has usually done this already; the destructor covers a window destroyed without
  // being closed. The comparison keeps it from uninstalling a different view.
  if (InstalledAddressBookWindow() == this) SetAddressBookWindowView(nullptr);
}

void TfrmAddressBook::BuildLists() {
  // Created without a parent, like the other widgets here. The layouts, the splitters and finally
  // setCentralWidget take over ownership.
  groups_ = new GroupDropTree;
  groups_->setObjectName(QStringLiteral("groupTree"));
  groups_->setHeaderLabel(QStringLiteral(" Groups"));
  groups_->setRootIsDecorated(false);
  groups_->setAcceptDrops(true);
  groups_->setDropIndicatorShown(true);
  groups_->setEditTriggers(QAbstractItemView::EditKeyPressed);
  groups_->setContextMenuPolicy(Qt::CustomContextMenu);
  groups_->on_drop = [this](const std::string& target, bool copy) { DropSelectedContactsOn(target, copy); };

  contacts_ = new ContactDragList;
  contacts_->setObjectName(QStringLiteral("contactList"));
  contacts_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Home Page")});
  contacts_->setRootIsDecorated(false);
  contacts_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  contacts_->setDragEnabled(true);
  contacts_->setDragDropMode(QAbstractItemView::DragOnly);
  contacts_->setItemDelegate(new NameOnlyDelegate(contacts_));
  // Double-click is not among the triggers because it sends mail (see itemDoubleClicked below). A
  // click on a row already selected, or the edit key, starts the edit.
  contacts_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  contacts_->setContextMenuPolicy(Qt::CustomContextMenu);
  // While the drag lasts, a change of the tree's current node must not reload the list: the drop
  // takes its names from the list's selection, which a reload would replace.
  contacts_->on_drag_start = [this] {
    groups_->drag_source = ShownGroup();
    reload_on_group_change_ = false;
  };
  // The source is copied before it is cleared, and reloading is switched on again before the
  // source node is made current. If that node was current all along, setCurrentItem raises no
  // signal, so the explicit GroupChanged() is what takes moved contacts off the list.
  contacts_->on_drag_end = [this] {
    std::string source = groups_->drag_source;
    groups_->drag_source.clear();
    reload_on_group_change_ = true;
    if (QTreeWidgetItem* node = GroupNode(groups_, source)) groups_->setCurrentItem(node);
    GroupChanged();
  };

  home_box_ = new QPlainTextEdit;
  home_box_->setReadOnly(true);
  contact_info_box_ = new QPlainTextEdit;
  contact_info_box_->setReadOnly(true);
  auto boxed = [](const char* title, QWidget* inside) {
    auto* box = new QGroupBox(QString::fromLatin1(title));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(inside);
    return box;
  };
  auto* details = new QSplitter(Qt::Horizontal);
  details->addWidget(boxed(" Home ", home_box_));
  details->addWidget(boxed(" Contact info", contact_info_box_));
  auto* right = new QSplitter(Qt::Vertical);
  right->addWidget(contacts_);
  right->addWidget(details);
  right->setStretchFactor(0, 1);
  right->setSizes({320, 130});
  auto* main = new QSplitter(Qt::Horizontal);
  main->addWidget(groups_);
  main->addWidget(right);
  main->setStretchFactor(1, 1);
  main->setSizes({170, 590});
  setCentralWidget(main);

  connect(groups_, &QTreeWidget::currentItemChanged, this, [this] {
    if (reload_on_group_change_) GroupChanged();
  });
  connect(groups_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { GroupRenamed(item); });
  connect(contacts_, &QTreeWidget::currentItemChanged, this, [this] { ContactFocused(); });
  connect(contacts_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCommands(); });
  connect(contacts_, &QTreeWidget::itemChanged, this, &TfrmAddressBook::ContactRenamed);
  connect(contacts_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { SendMailCommand(); });
}

// The action becomes a child of the window, which both owns it and lets Action() find it by its
// object name.
QAction* TfrmAddressBook::AddCommand(const char* name, const char* text, void (TfrmAddressBook::*handler)()) {
  auto* action = new QAction(QString::fromLatin1(text), this);
  action->setObjectName(QString::fromLatin1(name));
  connect(action, &QAction::triggered, this, handler);
  return action;
}

// Gives null for a name no action has. The strings in UpdateCommands therefore have to match the
// object names given in BuildCommands, because the result is used there directly.
QAction* TfrmAddressBook::Action(const QString& name) const { return findChild<QAction*>(name); }

void TfrmAddressBook::BuildCommands() {
  QAction* new_contact = AddCommand("newContact", "New contact", &TfrmAddressBook::NewContactCommand);
  QAction* properties = AddCommand("properties", "Properties", &TfrmAddressBook::PropertiesCommand);
  QAction* remove = AddCommand("deleteContact", "Delete", &TfrmAddressBook::DeleteContactsCommand);
  QAction* send_mail = AddCommand("sendMail", "Send Mail", &TfrmAddressBook::SendMailCommand);
  QAction* visit = AddCommand("visitHomePage", "Visit Home Page", &TfrmAddressBook::VisitHomePageCommand);
  auto* about = new QAction(QStringLiteral("About..."), this);
  about->setObjectName(QStringLiteral("about"));
  connect(about, &QAction::triggered, this, [this] { ShowAboutWindow(this); });
  QAction* new_group = AddCommand("newGroup", "New group", &TfrmAddressBook::NewGroupCommand);
  QAction* rename_group = AddCommand("renameGroup", "Rename", &TfrmAddressBook::RenameGroupCommand);
  QAction* delete_group = AddCommand("deleteGroup", "Delete group", &TfrmAddressBook::DeleteGroupCommand);
  QAction* group_mail = AddCommand("sendMailToGroup", "Send mail to group", &TfrmAddressBook::SendMailToGroupCommand);
  QAction* import = AddCommand("importVCard", "Import vCard...", &TfrmAddressBook::ImportVCardCommand);
  QAction* export_ = AddCommand("exportVCard", "Export vCard...", &TfrmAddressBook::ExportVCardCommand);
  auto* close_window = new QAction(QStringLiteral("&Close"), this);
  close_window->setObjectName(QStringLiteral("close"));
  connect(close_window, &QAction::triggered, this, &QWidget::close);

  const QStyle& look = *style();
  new_contact->setIcon(look.standardIcon(QStyle::SP_FileDialogNewFolder));
  properties->setIcon(look.standardIcon(QStyle::SP_FileDialogDetailedView));
  remove->setIcon(look.standardIcon(QStyle::SP_DialogDiscardButton));
  send_mail->setIcon(look.standardIcon(QStyle::SP_ArrowForward));
  visit->setIcon(look.standardIcon(QStyle::SP_DriveNetIcon));
  about->setIcon(look.standardIcon(QStyle::SP_MessageBoxInformation));

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addActions({import, export_});
  file->addSeparator();
  file->addAction(close_window);
  copy_menu_ = new QMenu(QStringLiteral("Copy to group"), this);
  move_menu_ = new QMenu(QStringLiteral("Move to group"), this);
  copy_menu_->setObjectName(QStringLiteral("copyToGroup"));
  move_menu_->setObjectName(QStringLiteral("moveToGroup"));
  // Both menus are filled each time they open, since the shown group and the list of groups may
  // have changed. The same two menu objects serve the menu bar and the contact list's context
  // menu.
  connect(copy_menu_, &QMenu::aboutToShow, this, [this] { FillGroupChoiceMenu(false); });
  connect(move_menu_, &QMenu::aboutToShow, this, [this] { FillGroupChoiceMenu(true); });
  QMenu* contact = menuBar()->addMenu(QStringLiteral("&Contact"));
  contact->addActions({new_contact, properties, remove, send_mail, visit});
  contact->addSeparator();
  contact->addMenu(copy_menu_);
  contact->addMenu(move_menu_);
  QMenu* group = menuBar()->addMenu(QStringLiteral("&Group"));
  group->addActions({new_group, rename_group, delete_group, group_mail});

  QToolBar* tools = addToolBar(QStringLiteral("Address book"));
  tools->setObjectName(QStringLiteral("addressBookToolbar"));
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  tools->addActions({new_contact, properties, remove});
  tools->addSeparator();
  tools->addActions({send_mail, visit});
  tools->addSeparator();
  tools->addAction(about);

  connect(groups_, &QWidget::customContextMenuRequested, this, [=, this](const QPoint& position) {
    // The commands act on the current node, so the group under the pointer is made current first.
    // A click on empty space leaves the current group as it is.
    if (QTreeWidgetItem* node = groups_->itemAt(position)) groups_->setCurrentItem(node);
    // A local menu is enough because exec() returns only after it has closed. The actions belong
    // to the window and outlive it.
    QMenu menu;
    menu.addAction(group_mail);
    menu.addSeparator();
    menu.addActions({new_group, rename_group, delete_group});
    menu.exec(groups_->viewport()->mapToGlobal(position));
  });
  connect(contacts_, &QWidget::customContextMenuRequested, this, [=, this](const QPoint& position) {
    if (contacts_->currentItem() == nullptr) return;
    QMenu menu;
    menu.addActions({properties, send_mail, visit, remove});
    menu.addSeparator();
    menu.addMenu(copy_menu_);
    menu.addMenu(move_menu_);
    menu.addSeparator();
    menu.addAction(new_contact);
    menu.exec(contacts_->viewport()->mapToGlobal(position));
  });
}

// --- Lists -------------------------------------------------------------------

std::string TfrmAddressBook::ShownGroup() const { return GroupOfNode(groups_->currentItem()); }

// The name goes in twice: as the text the user may edit and, in UserRole, as the stored name. The
// item is not in a tree yet, so none of this raises itemChanged. Whoever inserts it passes
// ownership to the tree.
QTreeWidgetItem* TfrmAddressBook::NewRow(const ContactRow& row) {
  auto* item = new QTreeWidgetItem(QStringList{StoredText(row.name), StoredText(row.email), StoredText(row.home_page)});
  item->setData(0, Qt::UserRole, StoredText(row.name));
  item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
  return item;
}

void TfrmAddressBook::GroupChanged() { ReloadContacts(ShownGroup()); }

void TfrmAddressBook::ReloadContacts(const std::string& group) {
  filling_ = true;
  {
    // clear() would otherwise report changes of the current row and the selection, and each report
    // would read details for a list that is half replaced. The scope ends before FocusRow, whose
    // signals are wanted.
    QSignalBlocker blocker(contacts_);
    contacts_->clear();
    for (const ContactRow& row : ContactRows(group)) contacts_->addTopLevelItem(NewRow(row));
  }
  filling_ = false;
  FocusRow(0);
}

// Out-of-range positions are clamped: with 4 rows left, position 4 becomes 3, and -1 becomes 0.
// ContactFocused() is called explicitly because setCurrentItem raises no signal when the current
// row stays the same, for example when an empty list stays empty. The boxes and commands would
// then still describe the earlier contact.
void TfrmAddressBook::FocusRow(int position) {
  int count = contacts_->topLevelItemCount();
  contacts_->clearSelection();
  if (count > 0) {
    contacts_->setCurrentItem(contacts_->topLevelItem(std::clamp(position, 0, count - 1)));
  } else {
    contacts_->setCurrentItem(nullptr);
  }
  ContactFocused();
}

void TfrmAddressBook::AddContactRow(const ContactRow& row) {
  // Finds the first row whose name sorts after the new one, so an equal name goes behind those
  // already there. With "Ann" and "Cid" listed, "Bob" passes "Ann", stops at "Cid" and is inserted
  // at position 1. This relies on the rows being in ContactNameLess order.
  int position = 0;
  while (position < contacts_->topLevelItemCount() &&
         !ContactNameLess(row.name, RecordText(contacts_->topLevelItem(position)->text(kNameColumn))))
    ++position;
  filling_ = true;
  contacts_->insertTopLevelItem(position, NewRow(row));
  filling_ = false;
  // The first contact in an empty list takes the focus, which fills the detail boxes and enables
  // its commands. In a longer list the user's current row is left alone.
  if (contacts_->topLevelItemCount() == 1) FocusRow(0);
}

void TfrmAddressBook::AddGroupNode(const std::string& name) {
  // The node is already in the tree when its role and flags are set, so GroupRenamed has to be
  // held off, as in the constructor.
  filling_ = true;
  QTreeWidgetItem* node = AppendGroupNode(groups_, name);
  node->setData(0, Qt::UserRole, StoredText(name));
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  filling_ = false;
}

// Walks the rows from top to bottom, so the names come in displayed order. selectedItems()
// promises no such order.
std::vector<std::string> TfrmAddressBook::SelectedNames() const {
  std::vector<std::string> names;
  for (int row = 0; row < contacts_->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = contacts_->topLevelItem(row);
    if (item->isSelected()) names.push_back(RecordText(item->text(kNameColumn)));
  }
  return names;
}

// Compares by IniFile::NamesEqual, the same rule used for group names in this window. Null when no
// row matches, so callers must check unless the name was just taken from a row.
QTreeWidgetItem* TfrmAddressBook::RowOf(const std::string& full_name) const {
  for (int row = 0; row < contacts_->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = contacts_->topLevelItem(row);
    if (IniFile::NamesEqual(RecordText(item->text(kNameColumn)), full_name)) return item;
  }
  return nullptr;
}

void TfrmAddressBook::ContactFocused() {
  ShowDetails();
  UpdateCommands();
}

void TfrmAddressBook::ShowDetails() {
  QTreeWidgetItem* item = contacts_->currentItem();
  if (item == nullptr) {
    home_box_->clear();
    contact_info_box_->clear();
    return;
  }
  // The row holds just three fields, so the whole record is read from the file for the boxes.
  cContact contact = ReadGroupContact(RecordText(item->text(kNameColumn)), ShownGroup());
  home_box_->setPlainText(ForBox(HomeInfoText(contact)));
  contact_info_box_->setPlainText(ForBox(ContactInfoText(contact)));
}

// Runs after a change of current row and also after a change of selection, because "sendMail"
// depends on both. One row without an address disables it, while two selected rows enable it
// whatever their addresses. `focused` comes first in each condition because `item` may be null.
void TfrmAddressBook::UpdateCommands() {
  QTreeWidgetItem* item = contacts_->currentItem();
  bool focused = item != nullptr;
  // Several rows may be written to even when one of them has no address.
  bool several = contacts_->selectedItems().size() > 1;
  Action("properties")->setEnabled(focused);
  Action("deleteContact")->setEnabled(focused);
  Action("sendMail")->setEnabled(focused && (several || !item->text(kEmailColumn).isEmpty()));
  Action("visitHomePage")->setEnabled(focused && !item->text(kHomePageColumn).isEmpty());
  copy_menu_->setEnabled(focused);
  move_menu_->setEnabled(focused);
}

// --- Contact commands --------------------------------------------------------------

void TfrmAddressBook::NewContactCommand() { NewContact(ShownGroup(), "", "", this); }

void TfrmAddressBook::PropertiesCommand() {
  QTreeWidgetItem* item = contacts_->currentItem();
  if (item == nullptr) return;
  std::string name = RecordText(item->text(kNameColumn));
  std::string group = ShownGroup();
  if (!EditContactProperties(this, name, group)) return;
  // The reload deletes the old items, so `item` must not be used after it. The row is found again
  // by name; if there is none, the focus stays on the first row, where the reload put it.
  ReloadContacts(group);
  if (QTreeWidgetItem* row = RowOf(name)) FocusRow(contacts_->indexOfTopLevelItem(row));
  RefreshContactPaneIfShowing(group);
}

void TfrmAddressBook::DeleteContactsCommand() {
  std::vector<std::string> names = SelectedNames();
  if (names.empty()) return;
  if (CurrentPrompt().AskYesNo("Delete confirmation", "Are you certain you wish to delete the selected contact(s)?",
                               false) != PromptAnswer::kYes)
    return;
  std::string group = ShownGroup();
  // Noted before any row goes, so that the focus can return to the same place in the shorter list.
  // With rows 2 and 3 of six deleted and row 3 current, row 3 of the remaining four gets the
  // focus.
  int noted = contacts_->indexOfTopLevelItem(contacts_->currentItem());
  filling_ = true;
  for (const std::string& name : names) {
    // File and list change in step. If the second of three deletions fails, the first contact is
    // gone from both, and the other two remain in both.
    if (!DeleteContact(name, group)) break;
    delete RowOf(name);
  }
  filling_ = false;
  FocusRow(noted);
  RefreshContactPaneIfShowing(group);
}

void TfrmAddressBook::SendMailCommand() {
  std::vector<std::string> names = SelectedNames();
  if (names.empty()) return;
  if (names.size() == 1) {
    SendMailToContact(names.front(), ShownGroup());
    return;
  }
  // The addresses as the rows show them, an empty one leaving its place.
  std::string to;
  for (size_t index = 0; index < names.size(); ++index) {
    if (index > 0) to += ",";
    // Each name was read from a row just above, so RowOf() finds one. Three rows with the
    // addresses A, none and C give "A,,C".
    to += RecordText(RowOf(names[index])->text(kEmailColumn));
  }
  ComposeNewMessage({to, "", ""});
}

void TfrmAddressBook::VisitHomePageCommand() {
  if (QTreeWidgetItem* item = contacts_->currentItem()) VisitHomePage(RecordText(item->text(kNameColumn)), ShownGroup());
}

void TfrmAddressBook::ContactRenamed(QTreeWidgetItem* item, int column) {
  if (filling_ || column != kNameColumn) return;
  std::string old_name = OldName(item);
  std::string new_name = RecordText(item->text(kNameColumn));
  if (old_name == new_name) return;
  std::string group = ShownGroup();
  // The row already shows the new text at this point. When the rename is refused, the old text is
  // put back under filling_, so that the correction is not taken for another rename.
  if (!RenameContact(old_name, new_name, group)) {
    filling_ = true;
    item->setText(kNameColumn, StoredText(old_name));
    filling_ = false;
    return;
  }
  // Without this, the next rename would look for a section that no longer exists. The call raises
  // itemChanged again, but by then the stored name and the text are equal, so the nested call
  // returns at once. The row keeps its place until the next reload sorts it.
  item->setData(0, Qt::UserRole, StoredText(new_name));
  RefreshContactPaneIfShowing(group);
}

// --- Group commands ------------------------------------------------------------------

void TfrmAddressBook::NewGroupCommand() { AskAndCreateGroup(this); }

void TfrmAddressBook::RenameGroupCommand() {
  QTreeWidgetItem* node = groups_->currentItem();
  // The main address book keeps its name.
  if (node == nullptr || groups_->indexOfTopLevelItem(node) == 0) return;
  // This only opens the editor; the rename itself happens in GroupRenamed once the user has
  // committed the text.
  groups_->editItem(node);
}

void TfrmAddressBook::GroupRenamed(QTreeWidgetItem* node) {
  if (filling_) return;
  std::string old_name = OldName(node);
  std::string new_name = RecordText(node->text(0));
  if (old_name == new_name) return;
  // RenameGroup is told the position, not the old name, so the order of the nodes has to match the
  // order of the groups.
  int index = groups_->indexOfTopLevelItem(node);
  // Set before the call and cleared after both outcomes, since either one changes the node and
  // would bring the handler back in.
  filling_ = true;
  if (RenameGroup(index, new_name)) {
    node->setData(0, Qt::UserRole, StoredText(new_name));
  } else {
    node->setText(0, StoredText(old_name));
  }
  filling_ = false;
}

void TfrmAddressBook::DeleteGroupCommand() {
  QTreeWidgetItem* node = groups_->currentItem();
  if (node == nullptr) return;
  if (groups_->indexOfTopLevelItem(node) == 0) {
    CurrentPrompt().Inform("Delete disallowed", "You cannot delete this group.");
    return;
  }
  // The node goes only when the group is gone. Deleting the current node makes the tree move to
  // another one, and that signal reloads the contact list.
  if (DeleteGroup(GroupOfNode(node))) delete node;
}

void TfrmAddressBook::SendMailToGroupCommand() { SendMailToGroup(ShownGroup()); }

void TfrmAddressBook::DropSelectedContactsOn(const std::string& target, bool copy) {
  // During a drag from the list, drag_source names the group the contacts belong to, even if the
  // tree's current node has changed since. With no such drag, the shown group is the source.
  std::string source = groups_->drag_source.empty() ? ShownGroup() : groups_->drag_source;
  if (IniFile::NamesEqual(source, target)) return;
  // The last argument means "move", the opposite of `copy`.
  CopyContactsToGroup(SelectedNames(), source, target, !copy);
  ReloadContacts(target);
}

void TfrmAddressBook::CopySelectedContactsTo(const std::string& target, bool move) {
  std::string source = ShownGroup();
  std::vector<std::string> names = SelectedNames();
  if (names.empty() || IniFile::NamesEqual(source, target)) return;
  CopyContactsToGroup(names, source, target, move);
  // After a move, the reload takes the moved contacts off the list. It also puts the focus back on
  // the first row.
  ReloadContacts(source);
}

void TfrmAddressBook::FillGroupChoiceMenu(bool move) {
  QMenu* menu = GroupChoiceMenu(move);
  // The menu owns the actions added by text below, so clearing it deletes the previous entries
  // together with their connections.
  menu->clear();
  std::string shown = ShownGroup();
  for (const std::string& group : ContactGroups()) {
    if (IniFile::NamesEqual(group, shown)) continue;
    // A group name is the user's text, never a mnemonic.
    QString caption = StoredText(group).replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The lambda keeps its own copy of the group name, because the loop variable is gone by the
    // time the user chooses an entry.
    connect(menu->addAction(caption), &QAction::triggered, this,
            [this, group, move] { CopySelectedContactsTo(group, move); });
  }
  // A disabled entry keeps the menu from being empty when the shown group is the only one.
  if (menu->isEmpty()) menu->addAction(QStringLiteral("No other group"))->setEnabled(false);
}

// --- vCard files ----------------------------------------------------------------------

void TfrmAddressBook::ImportVCardCommand() {
  QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import vCard"), QString(),
                                              QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)"));
  // The path is empty when the user cancels the file dialog.
  if (!path.isEmpty()) ImportVCardFrom(RecordText(path));
}

void TfrmAddressBook::ImportVCardFrom(const std::string& path) {
  std::string group = ShownGroup();
  VCardImportResult result = ImportVCardFile(path, group);
  if (!result.ok) {
    ReportError(result.error);
    return;
  }
  // The import writes to the group's file, so the list is read again before the result is
  // reported.
  ReloadContacts(group);
  RefreshContactPaneIfShowing(group);
  // One line for the total, one for each contact stored under another name, and one for nameless
  // cards. Three contacts stored, one of them renamed, and two nameless cards make a report of
  // three lines. Renamed contacts are included in the total; nameless cards are not.
  std::string report = std::to_string(result.contacts.size()) + " contact(s) imported into " + group + ".";
  for (const ImportedContact& contact : result.contacts) {
    if (contact.Renamed())
      report += "\n" + contact.name + " was already there: stored as " + contact.stored_as + ".";
  }
  if (result.skipped_cards > 0)
    report += "\n" + std::to_string(result.skipped_cards) + " card(s) without a name were left out.";
  CurrentPrompt().Inform("Import vCard", report);
}

void TfrmAddressBook::ExportVCardCommand() {
  // The suggested file name comes from the group: "Friends" gives "Friends.vcf".
  QString proposed = StoredText(ShownGroup() + ".vcf");
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export vCard"), proposed,
                                              QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)"));
  if (!path.isEmpty()) ExportVCardTo(RecordText(path));
}

void TfrmAddressBook::ExportVCardTo(const std::string& path) {
  std::string group = ShownGroup();
  VCardExportResult result = ExportVCardFile(group, path);
  if (!result.ok) {
    ReportError(result.error);
    return;
  }
  // An export leaves the contacts as they are, so nothing is reloaded here.
  CurrentPrompt().Inform("Export vCard",
                         std::to_string(result.count) + " contact(s) of " + group + " exported to " + path + ".");
}

// --- Layout --------------------------------------------------------------------------------

void TfrmAddressBook::LoadLayout() {
  IniFile options = OptionsFile();
  // Not owned by any window, it first opens over the one it was asked from.
  RestoreWindowGeometry(*this, kWindowSection, QSize(kDefaultWidth, kDefaultHeight), QSize(300, 200),
                        QApplication::activeWindow());
  std::vector<ColumnState> columns;
  for (int column = 0; column < 3; ++column) {
    ColumnState state;
    state.name = kColumnNames[column];
    state.position = column;
    state.width = kDefaultColumnWidths[column];
    columns.push_back(state);
  }
  // The vector goes in with the default position and width of each column. It is indexed by
  // logical column below, so its order must still be the one built above.
  ReadColumnLayout(options, kColumnSection, columns);
  // Becomes the logical columns in the order they are to appear. Positions 2, 0 and 1 for Name,
  // Email and Home Page give {1, 2, 0}. The stable sort keeps columns with equal positions in
  // their logical order.
  std::vector<int> by_position = {0, 1, 2};
  std::stable_sort(by_position.begin(), by_position.end(),
                   [&columns](int a, int b) { return columns[a].position < columns[b].position; });
  QHeaderView* header = contacts_->header();
  for (int visual = 0; visual < 3; ++visual) {
    int logical = by_position[visual];
    // Places the columns from left to right. The present visual index is asked for every time
    // because each move shifts other columns. For {1, 2, 0} the header goes from 0,1,2 to 1,0,2
    // and then to 1,2,0, and the last move changes nothing.
    header->moveSection(header->visualIndex(logical), visual);
    header->resizeSection(logical, columns[logical].width > 0 ? columns[logical].width : kDefaultColumnWidths[logical]);
    header->setSectionHidden(logical, !columns[logical].visible);
  }
}

void TfrmAddressBook::SaveLayout() {
  IniFile options = OptionsFile();
  QHeaderView* header = contacts_->header();
  std::vector<ColumnState> columns;
  for (int visual = 0; visual < 3; ++visual) {
    // Goes by visual place, while the name is looked up by logical column, so a moved column keeps
    // its own saved name.
    int logical = header->logicalIndex(visual);
    ColumnState state;
    state.name = kColumnNames[logical];
    state.position = visual;
    state.visible = !header->isSectionHidden(logical);
    // Qt gives 0 as the size of a hidden section. LoadLayout replaces such a width with the
    // default, so the column has a usable width when it is shown again.
    state.width = header->sectionSize(logical);
    columns.push_back(state);
  }
  WriteColumnLayout(options, kColumnSection, columns);
  SaveWindowGeometry(*this, kWindowSection);
}

void TfrmAddressBook::closeEvent(QCloseEvent* event) {
  hide();
  SaveLayout();
  // WA_DeleteOnClose deletes the window some time after this event, not during it. Uninstalling
  // the view now keeps new rows and nodes from being sent to a window that is already closed.
  if (InstalledAddressBookWindow() == this) SetAddressBookWindowView(nullptr);
  event->accept();
}

}  // namespace tw
