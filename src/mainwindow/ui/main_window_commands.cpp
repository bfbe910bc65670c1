// The commands of the main window: its actions, menus and tray, and what each
// command does with the message list and the folder tree.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <memory>
#include <unordered_map>

#include "app/error_report.h"
#include "app/locations.h"
#include "app/options.h"
#include "app/options_listeners.h"
#include "app/ui/about_window.h"
#include "app/ui/options_window.h"
#include "app/ui/qt_user_prompt.h"
#include "app/ui/system_tray.h"
#include "app/user_prompt.h"
#include "mainwindow/window_texts.h"
#include "mainwindow/ui/browse_folder_dialog.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/folder_tree_view.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/message_list_model.h"
#include "mainwindow/ui/message_view.h"
#include "mainwindow/ui/name_prompt_dialog.h"
#include "platform/system_shell.h"
#include "mainwindow/ui/window_images.h"
#include "platform/file_system.h"

namespace tw {
namespace {

// A caption shown as it stands in a menu: "&" would otherwise mark the next
// letter as the item's key and vanish ("Date&Time").
QString AsMenuText(QString caption) { return caption.replace(QLatin1Char('&'), QStringLiteral("&&")); }

QAction* MakeAction(QObject* parent, const char* name, const QString& text, const QKeySequence& keys = {}) {
  auto* action = new QAction(text, parent);
  action->setObjectName(QString::fromLatin1(name));
  if (!keys.isEmpty()) action->setShortcut(keys);
  return action;
}

}  // namespace

QAction* TfrmMain::Action(const QString& name) const { return findChild<QAction*>(name); }

void TfrmMain::BuildActions() {
  mark_read_timer_ = new QTimer(this);
  mark_read_timer_->setSingleShot(true);
  connect(mark_read_timer_, &QTimer::timeout, this, &TfrmMain::OnMarkReadTimer);

  auto message_action = [this](const char* name, const QString& text, const QKeySequence& keys,
                               auto handler) {
    QAction* action = MakeAction(this, name, text, keys);
    connect(action, &QAction::triggered, this, handler);
    message_actions_.append(action);
    addAction(action);
    return action;
  };
  message_action("markRead", QStringLiteral("Mark as &read"), QKeySequence(Qt::ALT | Qt::Key_R),
                 [this] { MarkSelected(true); });
  message_action("markUnread", QStringLiteral("Mark as &unread"), QKeySequence(Qt::ALT | Qt::Key_U),
                 [this] { MarkSelected(false); });
  message_action("deleteMessage", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete),
                 [this] { DeleteSelected(); });
  message_action("copyMessageTo", QStringLiteral("&Copy message to..."), QKeySequence(),
                 [this] { CopyOrMoveWithDialog(false); });
  message_action("moveMessageTo", QStringLiteral("&Move message to..."), QKeySequence(),
                 [this] { CopyOrMoveWithDialog(true); });
  full_screen_action_ = message_action("viewFullScreen", QStringLiteral("View full screen"), QKeySequence(),
                                       [this] { ToggleFullScreen(); });
  message_action("selectAll", QStringLiteral("&Select all"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] {
    if (view_->hasFocus()) {
      view_->selectAll();
    } else {
      message_list_->selectAll();
    }
  });

  copy_selection_action_ = MakeAction(this, "copySelection", QStringLiteral("&Copy selection"),
                                      QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(copy_selection_action_, &QAction::triggered, view_, &QTextEdit::copy);
  addAction(copy_selection_action_);
  launch_link_action_ = MakeAction(this, "launchAsHyperlink", QStringLiteral("&Launch as hyperlink"));
  connect(launch_link_action_, &QAction::triggered, this,
          [this] { OpenLink(FromQt(view_->textCursor().selectedText().trimmed())); });
  connect(view_, &QTextEdit::copyAvailable, copy_selection_action_, &QAction::setEnabled);
  connect(view_, &QTextEdit::copyAvailable, launch_link_action_, &QAction::setEnabled);
  copy_selection_action_->setEnabled(false);
  launch_link_action_->setEnabled(false);
  connect(MakeAction(this, "rewrap", QStringLiteral("&Manually add wordwrapping")), &QAction::triggered, this,
          &TfrmMain::RewrapFocused);
  connect(MakeAction(this, "scanForLinks", QStringLiteral("Scan for links")), &QAction::triggered, this,
          &TfrmMain::ScanForLinks);
  headers_when_maximized_action_ = MakeAction(this, "showHeadersWhenMaximized",
                                              QStringLiteral("Show headers when maximized"));
  headers_when_maximized_action_->setCheckable(true);
  connect(headers_when_maximized_action_, &QAction::toggled, this, [this](bool on) {
    if (full_screen_) header_pane_->setVisible(on);
  });

  // Folder tree commands.
  auto node_action = [this](QList<QAction*>* group, const char* name, const QString& text, auto handler) {
    QAction* action = MakeAction(this, name, text);
    connect(action, &QAction::triggered, this, handler);
    if (group) group->append(action);
    return action;
  };
  node_action(nullptr, "newFolder", QStringLiteral("&New folder"), [this] { NewFolder(); });
  node_action(nullptr, "newMailbox", QStringLiteral("&New mailbox"), [this] { NewMailbox(); });
  node_action(&folder_actions_, "renameFolder", QStringLiteral("&Rename"), [this] {
    folder_view_->edit(folder_view_->currentIndex());
  });
  node_action(&folder_actions_, "deleteFolder", QStringLiteral("&Delete"), [this] { DeleteSelectedNode(); });
  node_action(&mailbox_actions_, "renameMailbox", QStringLiteral("&Rename"), [this] {
    folder_view_->edit(folder_view_->currentIndex());
  });
  node_action(&mailbox_actions_, "deleteMailbox", QStringLiteral("&Delete"), [this] { DeleteSelectedNode(); });
  node_action(&mailbox_actions_, "emptyMailbox", QStringLiteral("Empty"), [this] { EmptyMailboxCommand(); });
  node_action(&mailbox_actions_, "compressMailbox", QStringLiteral("Compress mailbox"),
              [this] { commands_.CompressCurrentMailbox(); });
  node_action(&mailbox_actions_, "protectMailbox", QStringLiteral("Password-protect this mailbox"),
              [this] { commands_.ProtectCurrentMailbox(); });
  node_action(&mailbox_actions_, "removeProtection", QStringLiteral("&Remove password protection"),
              [this] { commands_.RemoveProtection(); });
  node_action(nullptr, "emptyTrash", QStringLiteral("Empty Trash"), [this] { EmptyTrashCommand(); });

  // Window commands.
  message_headers_action_ = MakeAction(this, "messageHeaders", QStringLiteral("Message headers"));
  message_headers_action_->setCheckable(true);
  connect(message_headers_action_, &QAction::triggered, this,
          [this](bool on) { SetPaneVisible(header_pane_, "MessageHeaders", on); });
  status_bar_action_ = MakeAction(this, "statusBar", QStringLiteral("&Status bar"));
  status_bar_action_->setCheckable(true);
  connect(status_bar_action_, &QAction::triggered, this,
          [this](bool on) { SetPaneVisible(statusBar(), "StatusBar", on); });
  offline_action_ = MakeAction(this, "workOffline", QStringLiteral("&Work offline"), QKeySequence(Qt::CTRL | Qt::Key_W));
  offline_action_->setCheckable(true);
  connect(offline_action_, &QAction::triggered, this, [this] { ToggleOffline(); });
  addAction(offline_action_);
  QAction* to_tray = MakeAction(this, "minimizeToTray", QStringLiteral("&Minimize to tray"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
  connect(to_tray, &QAction::triggered, this, [this] { MinimizeToTray(); });
  addAction(to_tray);
  connect(MakeAction(this, "launchBrowser", QStringLiteral("&Launch Browser")), &QAction::triggered, this,
          [] { LaunchWebBrowser(); });
  QAction* open_folder = MakeAction(this, "openAttachmentFolder", QStringLiteral("&Open the attachment folder"),
                                    QKeySequence(Qt::CTRL | Qt::Key_G));
  connect(open_folder, &QAction::triggered, this, [this] { OpenAttachmentFolder(); });
  addAction(open_folder);
  open_attachment_action_ = MakeAction(this, "openAttachment", QStringLiteral("Open"));
  connect(open_attachment_action_, &QAction::triggered, this, [this] { OpenAttachment(); });
  save_attachment_action_ = MakeAction(this, "saveAttachmentAs", QStringLiteral("Save as..."));
  connect(save_attachment_action_, &QAction::triggered, this, [this] { SaveAttachmentAs(); });
  QAction* options = MakeAction(this, "options", QStringLiteral("Options"), QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(options, &QAction::triggered, this, [this] { ShowOptionsWindow(this); });
  addAction(options);
  options_listener_ = OptionsAppliedListenerList().Add([this](const OptionsApplied&) { ApplyOptions(); });
  connect(MakeAction(this, "about", QStringLiteral("&About...")), &QAction::triggered, this,
          [this] { ShowAboutWindow(this); });
  connect(MakeAction(this, "exit", QStringLiteral("Exit")), &QAction::triggered, this, [this] { close(); });
}

void TfrmMain::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QMenu* folders = file->addMenu(QStringLiteral("Folders"));
  folders->addAction(Action("newFolder"));
  folders->addAction(Action("renameFolder"));
  folders->addAction(Action("deleteFolder"));
  QMenu* mailboxes = file->addMenu(QStringLiteral("&Mailboxes"));
  mailboxes->addAction(Action("newMailbox"));
  mailboxes->addActions(mailbox_actions_);
  file->addAction(Action("emptyTrash"));
  file->addSeparator();
  file->addAction(Action("openAttachmentFolder"));
  file->addSeparator();
  file->addAction(Action("exit"));

  QMenu* message = menuBar()->addMenu(QStringLiteral("&Message"));
  message->addActions(message_actions_);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  view->addAction(message_headers_action_);
  view->addAction(status_bar_action_);
  view->addAction(headers_when_maximized_action_);
  view->addSeparator();
  view->addAction(offline_action_);
  view->addAction(Action("minimizeToTray"));
  view->addAction(Action("launchBrowser"));

  QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
  tools->addAction(Action("options"));
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(Action("about"));

  tool_bar_ = addToolBar(QStringLiteral("Main"));
  tool_bar_->setObjectName(QStringLiteral("mainToolbar"));
  tool_bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tool_bar_->setMovable(false);
  Action("deleteMessage")->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
  Action("moveMessageTo")->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  Action("markRead")->setIcon(WindowImage(kPlainReadImage));
  Action("emptyTrash")->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  tool_bar_->addAction(Action("deleteMessage"));
  tool_bar_->addAction(Action("moveMessageTo"));
  tool_bar_->addAction(Action("markRead"));
  tool_bar_->addSeparator();
  tool_bar_->addAction(Action("emptyTrash"));
}

void TfrmMain::BuildTray() {
  tray_ = new QSystemTrayIcon(WindowImage(kTrayIdleImage), this);
  tray_menu_ = new QMenu(this);
  connect(tray_menu_->addAction(QStringLiteral("&Show")), &QAction::triggered, this, &TfrmMain::ShowFromTray);
  tray_menu_->addSeparator();
  connect(tray_menu_->addAction(QStringLiteral("&Close")), &QAction::triggered, this, [this] { close(); });
  tray_->setContextMenu(tray_menu_);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) ShowFromTray();
  });
}

void TfrmMain::ApplyTray() {
  tray_shown_ = !OptionsFile().ReadBool("Options", "DoNotShowSysTrayIcon", false);
  tray_->setVisible(tray_shown_);
}

void TfrmMain::EnableMessageCommands(bool enabled) {
  for (QAction* action : message_actions_) action->setEnabled(enabled);
}

void TfrmMain::EnableNodeCommands(FolderNode* node) {
  bool folder = node && node->IsFolder();
  bool mailbox = node && node->IsMailbox();
  for (QAction* action : folder_actions_) action->setEnabled(folder);
  for (QAction* action : mailbox_actions_) action->setEnabled(mailbox);
  // The special mailboxes keep their names and cannot be deleted.
  Action("renameMailbox")->setEnabled(mailbox && FolderCommands::CanRename(*node));
  Action("deleteMailbox")->setEnabled(mailbox && FolderCommands::CanDeleteMailbox(*node));
}

void TfrmMain::SetPaneVisible(QWidget* pane, const char* key, bool visible) {
  pane->setVisible(visible && !(pane == header_pane_ && full_screen_ && !headers_when_maximized_action_->isChecked()));
  IniFile options = OptionsFile();
  options.WriteBool("MainWndVisibility", key, visible);
}

// --- Context menus -----------------------------------------------------------

void TfrmMain::ShowContextMenuForList(const QPoint& position) {
  if (FocusedRow() < 0) return;
  QMenu menu(this);
  menu.addActions(message_actions_);
  menu.exec(message_list_->viewport()->mapToGlobal(position));
}

void TfrmMain::ShowContextMenuForTree(const QPoint& position) {
  FolderNode* node = folder_model_->NodeAt(folder_view_->indexAt(position));
  QMenu menu(this);
  if (node && node->IsMailbox()) {
    menu.addAction(Action("newMailbox"));
    menu.addActions(mailbox_actions_);
  } else {
    menu.addAction(Action("newFolder"));
    menu.addAction(Action("newMailbox"));
    menu.addActions(folder_actions_);
  }
  menu.exec(folder_view_->viewport()->mapToGlobal(position));
}

void TfrmMain::ShowContextMenuForView(const QPoint& position) {
  QMenu menu(this);
  menu.addAction(copy_selection_action_);
  menu.addAction(launch_link_action_);
  menu.addSeparator();
  menu.addAction(Action("rewrap"));
  menu.addAction(Action("scanForLinks"));
  menu.addAction(headers_when_maximized_action_);
  menu.addSeparator();
  menu.addAction(Action("selectAll"));
  bool focused = FocusedRow() >= 0;
  Action("rewrap")->setEnabled(focused);
  Action("scanForLinks")->setEnabled(focused);
  menu.exec(view_->viewport()->mapToGlobal(position));
}

void TfrmMain::ShowContextMenuForAttachments(const QPoint& position) {
  bool selected = attachment_list_->currentItem() != nullptr;
  open_attachment_action_->setEnabled(selected);
  save_attachment_action_->setEnabled(selected);
  QMenu menu(this);
  menu.addAction(open_attachment_action_);
  menu.addAction(save_attachment_action_);
  menu.addSeparator();
  menu.addAction(Action("openAttachmentFolder"));
  menu.exec(attachment_list_->viewport()->mapToGlobal(position));
}

QMenu* TfrmMain::BuildColumnMenu() {
  QHeaderView* header = message_list_->header();
  auto* menu = new QMenu(this);
  for (int column = 0; column < kMessageColumnCount; ++column) {
    QString caption = list_model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    QAction* toggle = menu->addAction(AsMenuText(caption));
    toggle->setCheckable(true);
    toggle->setChecked(!header->isSectionHidden(column));
    connect(toggle, &QAction::toggled, header, [header, column](bool on) { header->setSectionHidden(column, !on); });
  }
  return menu;
}

void TfrmMain::ShowHeaderMenu(const QPoint& position) {
  std::unique_ptr<QMenu> menu(BuildColumnMenu());
  menu->exec(message_list_->header()->mapToGlobal(position));
}

// --- Message commands ----------------------------------------------------------

std::vector<SelectedRow> TfrmMain::SelectedRows() const {
  QModelIndexList selected = message_list_->selectionModel()->selectedRows();
  std::sort(selected.begin(), selected.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<SelectedRow> rows;
  rows.reserve(static_cast<size_t>(selected.size()));
  for (const QModelIndex& index : selected) {
    const MessageRow& row = list_model_->Row(index.row());
    rows.push_back(SelectedRow{row.key, row.Unread()});
  }
  return rows;
}

void TfrmMain::RemoveHandledRows(const std::vector<std::string>& keys) {
  // Removing rows moves the focus row by row; show only the final one.
  QSignalBlocker blocker(message_list_->selectionModel());
  list_model_->RemoveRowsWithKeys(keys);
}

void TfrmMain::AfterRowsRemoved(int noted_row) {
  message_list_->selectionModel()->clear();
  if (list_model_->RowCount() == 0) {
    ClearDisplay(false);
    return;
  }
  SelectRowAt(std::min(noted_row < 0 ? 0 : noted_row, list_model_->RowCount() - 1));
  MessageChangeAction();
}

void TfrmMain::MoveRowsTo(const std::string& target_path, const char* owner_tag, bool move) {
  TQDB* source = data_.CurrentMailbox();
  std::vector<SelectedRow> rows = SelectedRows();
  if (source == nullptr || rows.empty()) return;
  int noted = FocusedRow();
  std::string source_path = data_.CurrentMailboxFile();
  uint64_t serial = data_.CurrentMailboxSerial();
  TransferOutcome outcome = TransferRowsTo(data_, *source, target_path, owner_tag, rows, move);
  if (!move) return;
  if (serial != data_.CurrentMailboxSerial()) {
    // Another mailbox was listed while the target opened: its rows stay.
    tree_.AdjustUnread(tree_.FindMailboxNode(source_path), -outcome.unread);
    return;
  }
  RemoveHandledRows(outcome.keys);
  if (FolderNode* node = SelectedNode()) tree_.AdjustUnread(node, -outcome.unread);
  ShowCounts();
  AfterRowsRemoved(noted);
}

void TfrmMain::DeleteSelected() {
  try {
    TQDB* mailbox = data_.CurrentMailbox();
    FolderNode* node = SelectedNode();
    FolderNode* trash = tree_.SpecialNode(FolderImage::kTrash);
    if (mailbox == nullptr || node == nullptr || trash == nullptr || FocusedRow() < 0) return;
    if (node == trash) {
      int noted = FocusedRow();
      TransferOutcome outcome = EraseRows(data_, *mailbox, SelectedRows());
      RemoveHandledRows(outcome.keys);
      tree_.AdjustUnread(trash, -outcome.unread);
      ShowCounts();
      AfterRowsRemoved(noted);
    } else {
      MoveRowsTo(trash->info.path, kDeleteOwner, true);
    }
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "deleting a message."));
  }
}

void TfrmMain::CopyOrMoveWithDialog(bool move) {
  if (data_.CurrentMailbox() == nullptr || FocusedRow() < 0) return;
  BrowseFolderDialog dialog(*folder_model_, data_.CurrentMailboxFile(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  FolderNode* target = dialog.SelectedNode();
  if (!IsTransferTarget(target, data_.CurrentMailboxFile())) return;
  MoveRowsTo(target->info.path, kCopyDialogOwner, move);
  if (!move) {
    SelectRowAt(FocusedRow());
  }
}

void TfrmMain::DropRowsOn(FolderNode* target) {
  if (!IsTransferTarget(target, data_.CurrentMailboxFile())) return;
  MoveRowsTo(target->info.path, kDragDropOwner, true);
}

void TfrmMain::MarkSelected(bool read) {
  TQDB* mailbox = data_.CurrentMailbox();
  if (mailbox == nullptr) return;
  QModelIndexList selected = message_list_->selectionModel()->selectedRows();
  std::unordered_map<std::string, int> row_of_key;
  for (const QModelIndex& index : selected) row_of_key[list_model_->Row(index.row()).key] = index.row();
  std::vector<MarkedRow> marked = MarkMessages(data_, *mailbox, SelectedRows(), read);
  for (const MarkedRow& row : marked) list_model_->SetRowImage(row_of_key[row.key], row.image);
  int count = static_cast<int>(marked.size());
  if (FolderNode* node = SelectedNode()) tree_.AdjustUnread(node, read ? -count : count);
  ShowCounts();
}

void TfrmMain::RewrapFocused() {
  std::string key = FocusedKey();
  TQDB* mailbox = data_.CurrentMailbox();
  if (key.empty() || mailbox == nullptr) return;
  cTW3Message message;
  if (RewrapStoredMessage(data_, *mailbox, key, message)) ShowMessage(key);
}

void TfrmMain::ToggleFullScreen() {
  if (!full_screen_ && FocusedRow() < 0) return;
  full_screen_ = !full_screen_;
  folder_view_->setVisible(!full_screen_);
  list_pane_->setVisible(!full_screen_);
  if (full_screen_) {
    header_pane_->setVisible(headers_when_maximized_action_->isChecked());
    view_->setFocus();
  } else {
    header_pane_->setVisible(message_headers_action_->isChecked());
    message_list_->setFocus();
  }
}

void TfrmMain::ShowAdjacentMessage(int step) {
  int row = FocusedRow() + step;
  if (FocusedRow() < 0 || row < 0 || row >= list_model_->RowCount()) return;
  SelectRowAt(row);
  if (full_screen_) view_->setFocus();
}

void TfrmMain::ToggleOffline() { state_.SetOffline(!state_.Offline()); }

void TfrmMain::ShowOffline() {
  bool offline = state_.Offline();
  offline_action_->setChecked(offline);
  int image = offline ? kOfflineImage : kOnlineImage;
  QLabel* panel = status_panels_[2];
  panel->setPixmap(WindowImage(image).pixmap(16, 16));
  panel->setProperty("image", image);
  panel->setToolTip(offline ? QStringLiteral("Working offline") : QStringLiteral("Online"));
}

bool TfrmMain::TrayHoldsWindow() const { return tray_shown_ && SystemTrayPresent(); }

void TfrmMain::MinimizeToTray() {
  // Without a tray on the desktop a hidden window could not be brought back.
  if (!TrayHoldsWindow()) {
    ReportError("The tray icon is disabled, enable it first!");
    return;
  }
  hide();
}

void TfrmMain::ShowFromTray() {
  show();
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  raise();
  activateWindow();
}

// --- Attachments -----------------------------------------------------------------

void TfrmMain::OpenAttachment() {
  QListWidgetItem* item = attachment_list_->currentItem();
  if (item) OpenWithDesktop(FromQt(item->text()));
}

void TfrmMain::SaveAttachmentAs() {
  QListWidgetItem* item = attachment_list_->currentItem();
  if (item == nullptr) return;
  std::string source = FromQt(item->text());
  // Proposed in the attachments folder (or the attachment's own, while that
  // one is missing): a bare name opens the dialog in whatever folder the
  // program was started from.
  std::string folder = AppLocations().attachments_folder;
  if (!DirectoryExists(folder)) folder = DirectoryOf(source);
  std::string proposal = WithTrailingSlash(folder) + FileNameOf(source);
  QString target = QFileDialog::getSaveFileName(this, QStringLiteral("Save as..."), ToQt(proposal),
                                                QStringLiteral("All files (*)"));
  if (target.isEmpty()) return;
  if (!CopyFile(source, FromQt(target))) {
    ReportError(ErrorWhile(LastSystemError(), "saving the attachment " + QuoteForReport(source) + "."));
  }
}

void TfrmMain::OpenAttachmentFolder() { OpenWithDesktop(AppLocations().attachments_folder); }

// --- Folder tree commands ----------------------------------------------------------

void TfrmMain::NewFolder() {
  NamePromptDialog dialog(QString::fromLatin1(kNewFolderCaption), QString::fromLatin1(kNewFolderTitle),
                          QString::fromLatin1(kNewFolderText), this);
  if (dialog.exec() != QDialog::Accepted) return;
  commands_.NewFolder(SelectedNode(), FromQt(dialog.Entry()->text()));
}

void TfrmMain::NewMailbox() {
  NamePromptDialog dialog(QString::fromLatin1(kNewMailboxCaption), QString::fromLatin1(kNewMailboxTitle),
                          QString::fromLatin1(kNewMailboxText), this);
  if (dialog.exec() != QDialog::Accepted) return;
  commands_.NewMailbox(SelectedNode(), FromQt(dialog.Entry()->text()));
}

void TfrmMain::DeleteSelectedNode() {
  FolderNode* node = SelectedNode();
  if (node == nullptr) return;
  if (FolderCommands::CanDeleteMailbox(*node)) {
    commands_.DeleteMailbox(*node);
  } else if (FolderCommands::CanDeleteFolder(*node)) {
    commands_.DeleteFolder(*node);
  }
}

void TfrmMain::EmptyMailboxCommand() {
  FolderNode* node = SelectedNode();
  if (node && node->IsMailbox()) commands_.EmptyCurrentMailbox();
}

void TfrmMain::EmptyTrashCommand() { commands_.EmptyTrash(true); }

void TfrmMain::RenameNode(FolderNode* node, const QString& caption) {
  if (node == nullptr || !FolderCommands::CanRename(*node)) return;
  std::string new_caption = FromQt(caption);
  // Renaming rebuilds the model; let the editor close first.
  QTimer::singleShot(0, this, [this, path = node->info.path, new_caption] {
    FolderNode* renamed = folder_model_->NodeWithPath(path);
    if (renamed) commands_.Rename(*renamed, new_caption);
  });
}

void TfrmMain::MoveMailboxNode(FolderNode* mailbox, FolderNode* target) {
  if (mailbox && target && FolderCommands::AcceptsDrop(*mailbox, *target)) commands_.MoveMailbox(*mailbox, *target);
}

}  // namespace tw
