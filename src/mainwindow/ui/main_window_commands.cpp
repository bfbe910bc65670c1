// The main window's commands as the user reaches them: one action per row of
// the command table, placed in the menu bar, the toolbar, the tray menu and
// the context menus as the rows say, and enabled by their groups.
#include <QAction>
#include <QHash>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>

#include "mainwindow/ui/contact_pane.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/folder_tree_view.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/message_view.h"
#include "store/folder_commands.h"

namespace tw {
namespace {

// The commands placed on `surface` (in the menu `menu` for the menu bar), in
// the order they appear there, with whether a separator goes before each.
std::vector<std::pair<const MainCommand*, bool>> CommandsOn(CommandSurface surface, const char* menu = "") {
  // Pairs a row with one of its places, so a row placed twice on the same surface yields two
  // entries.
  struct Entry {
    const MainCommand* command;
    CommandPlace place;
  };
  std::vector<Entry> entries;
  // The result holds pointers to the table's rows, and BuildCommands keeps such pointers in
  // command_actions_, so the rows must outlive the window.
  for (const MainCommand& command : TfrmMain::CommandTable()) {
    for (const CommandPlace& place : command.places) {
      if (place.surface != surface) continue;
      // The paths are compared by content, "&" included, so a place's path must be spelled exactly
      // as in MainMenuPaths. A command whose path matches none of them appears in no menu.
      if (surface == CommandSurface::kMenuBar && std::string_view(place.menu) != menu) continue;
      entries.push_back({&command, place});
    }
  }
  // The sort must be stable: InMenu and On give slot 0 to every place they make, so those keep
  // table order only because equal slots are not reordered. Toolbar slots 2, 1, 1 come out as the
  // two 1s in table order, then the 2.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.place.slot < b.place.slot; });
  std::vector<std::pair<const MainCommand*, bool>> placed;
  for (const Entry& entry : entries) placed.emplace_back(entry.command, entry.place.separated);
  return placed;
}

}  // namespace

// Looks the action up by the object name that BuildCommands gave it. The answer is null for an
// unknown name, or before BuildCommands has run, and several callers use the result without a
// test.
QAction* TfrmMain::Action(const QString& name) const { return findChild<QAction*>(name); }

// Makes the actions first, because the menus and the toolbar then fetch them by name through
// Action. The message view and the attachment list must already exist, as their signals are
// connected here.
void TfrmMain::BuildCommands() {
  for (const MainCommand& command : CommandTable()) {
    auto* action = new QAction(QString::fromLatin1(command.text), this);
    action->setObjectName(QString::fromLatin1(command.name));
    if (*command.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut)));
    action->setCheckable(command.checkable);
    if (command.icon) action->setIcon(command.icon(*style()));
    // The function pointer is copied out, so the lambda does not hold a reference to the loop's
    // row.
    auto handler = command.handler;
    // The triggered signal comes from the user's activation and not from setChecked, so code
    // elsewhere can set a check mark without running the handler.
    connect(action, &QAction::triggered, this, [this, handler](bool checked) { handler(*this, checked); });
    // Shortcuts work wherever the command is shown, or not shown at all.
    addAction(action);
    command_actions_.emplace_back(action, &command);
  }
  // This and the next connection refresh the groups that depend on selected text and on the
  // selected attachment, which change without any folder change.
  connect(view_, &QTextEdit::copyAvailable, this, [this] { UpdateCommands(); });
  connect(attachment_list_, &QListWidget::currentItemChanged, this, [this] { UpdateCommands(); });

  QHash<QString, QMenu*> menus;
  for (const char* path : MainMenuPaths()) {
    QString full = QString::fromLatin1(path);
    // "&File/Folders" has its last slash at 5, so the title is "Folders" and the parent is looked
    // up under "&File". A path without a slash gives -1, and the whole path becomes a title on the
    // menu bar. The parent has to be in the hash already, which is why the order of MainMenuPaths
    // matters.
    int slash = full.lastIndexOf(QLatin1Char('/'));
    QString title = full.mid(slash + 1);
    menus.insert(full, slash < 0 ? menuBar()->addMenu(title) : menus.value(full.left(slash))->addMenu(title));
  }
  // Filled once every sub-menu is in place, so that sub-menus lead their menu.
  for (const char* path : MainMenuPaths()) {
    QMenu* menu = menus.value(QString::fromLatin1(path));
    for (const auto& [command, separated] : CommandsOn(CommandSurface::kMenuBar, path)) {
      if (separated) menu->addSeparator();
      // The same QAction goes into each place, so text, check mark and enabled state stay alike
      // everywhere.
      menu->addAction(Action(QString::fromLatin1(command->name)));
    }
  }

  tool_bar_ = addToolBar(QStringLiteral("Main"));
  tool_bar_->setObjectName(QStringLiteral("mainToolbar"));
  tool_bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tool_bar_->setMovable(false);
  for (const auto& [command, separated] : CommandsOn(CommandSurface::kToolBar)) {
    if (separated) tool_bar_->addSeparator();
    tool_bar_->addAction(Action(QString::fromLatin1(command->name)));
  }
}

// Returns a new menu that the caller has to delete; both callers in view hold it in a unique_ptr.
// The window owns the actions, so they survive the menu. The states are refreshed first, so that
// the menu opens with what holds now.
QMenu* TfrmMain::BuildContextMenu(CommandSurface surface) {
  UpdateCommands();
  auto* menu = new QMenu(this);
  for (const auto& [command, separated] : CommandsOn(surface)) {
    if (separated) menu->addSeparator();
    menu->addAction(Action(QString::fromLatin1(command->name)));
  }
  return menu;
}

// Answers both whether a command is enabled and, through shown_when, whether it is visible. With
// nothing selected in the tree the node is null, and the groups that depend on it answer false.
bool TfrmMain::CommandEnabled(CommandGroup group) const {
  FolderNode* node = SelectedNode();
  switch (group) {
    case CommandGroup::kAlways:
      return true;
    case CommandGroup::kFocusedMessage:
      return FocusedRow() >= 0;
    case CommandGroup::kFolderNode:
      return node && node->IsFolder();
    case CommandGroup::kMailboxNode:
      return node && node->IsMailbox();
    case CommandGroup::kOrdinaryMailboxNode:
      // The special mailboxes keep their names and cannot be deleted.
      return node && node->IsMailbox() && FolderCommands::CanDeleteMailbox(*node);
    case CommandGroup::kSelectedText:
      return view_->textCursor().hasSelection();
    case CommandGroup::kSelectedAttachment:
      return attachment_list_->currentItem() != nullptr;
    case CommandGroup::kUnsentNode:
      return node && node->image == FolderImage::kUnsent;
    case CommandGroup::kUnfinishedNode:
      return node && node->image == FolderImage::kUnfinished;
    case CommandGroup::kUnsentMessage:
      // Both conditions are needed, since a row can also be focused while another mailbox is
      // listed.
      return node && node->image == FolderImage::kUnsent && FocusedRow() >= 0;
    case CommandGroup::kFocusedContact:
      // The pane pointer is tested first, so that a missing pane counts as having no focused
      // contact.
      return contact_pane_ && contact_pane_->HasFocusedContact();
  }
  return false;
}

void TfrmMain::UpdateCommands() {
  for (const auto& [action, command] : command_actions_) {
    action->setEnabled(CommandEnabled(command->group));
    action->setVisible(CommandEnabled(command->shown_when));
  }
}

// --- Context menus -----------------------------------------------------------

void TfrmMain::ShowContextMenu(CommandSurface surface, QWidget* over, const QPoint& position) {
  // The exec call returns only when the menu has closed, so the menu lives exactly as long as it
  // is shown.
  std::unique_ptr<QMenu> menu(BuildContextMenu(surface));
  menu->exec(over->mapToGlobal(position));
}

void TfrmMain::ShowContextMenuForTree(const QPoint& position) {
  // The position is in the viewport's coordinates, which suits indexAt here and is why the
  // viewport is passed on for the mapping to the screen. A click that gives no node gets the
  // folder menu.
  FolderNode* node = folder_model_->NodeAt(folder_view_->indexAt(position));
  ShowContextMenu(node && node->IsMailbox() ? CommandSurface::kMailboxMenu : CommandSurface::kFolderMenu,
                  folder_view_->viewport(), position);
}

}  // namespace tw
