// TfrmMain, the main window: the folder tree on the left, the message list of
// the selected mailbox, the message view with its header and attachment panes,
// the status bar and the tray icon. It shows what the store holds and calls
// the store's and the message commands' operations; it decides nothing about
// mail itself. It is the store's MailboxViewListener and FolderTreeListener,
// so messages added by any task appear in the list and the unread marks of the
// tree stay drawn. The folder tree, the offline flag and the shutdown steps
// are the program's (ProgramState), as is the mailbox service; the window
// shows them and calls them. User-interface thread only.
#pragma once

#include <QFrame>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "compose/compose_message.h"
#include "app/options_listeners.h"
#include "mainwindow/message_operations.h"
#include "mailfiles/mail_transfer_request.h"
#include "mainwindow/message_row.h"
#include "mainwindow/ui/elided_label.h"
#include "mainwindow/ui/main_window_command_table.h"
#include "rules/rules_following_mailboxes.h"
#include "rules/rules_from_main_window.h"
#include "rules/ui/mailbox_chooser.h"
#include "store/data_main.h"
#include "store/folder_commands.h"
#include "store/folder_tree.h"
#include "store/mailbox_view_listener.h"
#include "store/program_state.h"
#include "tasks/get_mail_start.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPrinter;
class QSplitter;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QTreeView;

namespace tw {

class ContactPane;
class FolderTreeModel;
class FolderTreeView;
class HangUpBar;
class MessageListModel;
class MessageView;
class SendMailWindows;
class SendTaskRegistry;
class TfrmGetMail;
class TfrmPreviewMail;

class TfrmMain : public QMainWindow, public MailboxViewListener, public FolderTreeListener {
  Q_OBJECT
 public:
  // Builds the window in its creation order; `state` must outlive it.
  explicit TfrmMain(ProgramState& state, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Selects the Inbox and lists it, as start-up does.
  void SelectInbox();
  // Selects a node of the tree and runs the folder-change action for it.
  void SelectNode(FolderNode* node);
  // Re-reads fonts, colours, timers, the tray and the full-From flag from the
  // options file; it hears the Options window's "&OK" as an options listener.
  void ApplyOptions();

  // Listing and showing.
  void ListMailbox(const std::string& path);
  void ClearDisplay(bool reset_caption);
  void ShowMessage(const std::string& key);
  void ShowCounts();
  void SetTrayState(int image, const QString& tooltip);
  bool MessageSummary(bool raw_headers, std::vector<std::string>& lines);
  void ScanForLinks();
  // "Prefer plain text": stored at once and applied to the shown message.
  void SetPreferPlainText(bool prefer);
  // The first status-bar panel (the get-mail task's status texts).
  void SetMainStatus(const QString& text);

  // Getting mail. Every start goes through StartGetMail, so at most one task
  // runs; its window is TfrmGetMail.
  GetMailStartOutcome StartMail(const GetMailStart& start);
  // "Check for new mail": over all accounts, shown; with Shift held it is
  // "Check mail using...".
  void CheckForNewMail(bool shift_held);
  void CheckMailUsing();
  void FetchFromDefaultAccount();
  // The tray's item of one account.
  void CheckAccount(const std::string& account);
  // The periodic check: over all accounts, hidden, asking nothing.
  void OnMailCheckTimer();
  // The start-up check: when the command line asked for it or the options say
  // so; hidden when the main window was not shown.
  void StartupMailCheck(bool check_mail_flag, bool window_shown);
  // A later start's "-checkmail" (request 3022).
  void CheckMailFromLaterStart();
  // What follows a fetch without errors when [Options] SendMailAfterFetch is
  // on: sends the unsent messages; true when a send task took over.
  bool SendUnsentAfterFetch();
  // The running task's window, or nullptr.
  TfrmGetMail* GetMailWindow() const;
  QTimer* MailCheckTimer() const { return mail_check_timer_; }
  // The tray's "&Receive new mail" sub-menu, filled as it opens.
  QMenu* ReceiveMenu() const { return receive_menu_; }
  void FillReceiveMenu(QMenu* menu);
  // "Manage accounts", and "Create new account" after the first-run wizard.
  void ShowAccounts();
  void CreateFirstAccount();

  // Message commands.
  void DeleteSelected();
  void CopyOrMoveWithDialog(bool move);
  void DropRowsOn(FolderNode* target);
  void MarkSelected(bool read);
  void RewrapFocused();
  void ToggleFullScreen();
  bool InFullScreen() const { return full_screen_; }
  void ShowAdjacentMessage(int step);
  void ToggleOffline();
  // Sending. The program's send tasks (one registry for the process, which
  // outlives the window) are shown in send windows that this window owns;
  // until they are attached the send commands do nothing.
  void AttachSendTasks(SendTaskRegistry& registry);
  SendMailWindows* SendWindows() const { return send_windows_; }
  // "Send unsent messages": every message of Unsent, one send window per
  // account. Also what a mail check calls after fetching when [Options]
  // SendMailAfterFetch is on: true when Unsent held messages, so that the
  // send windows take over the hang-up.
  bool SendUnsentMessages();
  // "&Send now": the selected rows of Unsent, in list order.
  void SendSelectedNow();

  // Dial-up hang-up. The step after a get-mail or send task that ended
  // without errors: at once or after the countdown in the bar, as the
  // options say; nothing without a dial-up service.
  void HangUpAfterOperation();
  HangUpBar* HangUpPanel() const { return hang_up_bar_; }
  bool Offline() const { return state_.Offline(); }
  void MinimizeToTray();
  void ShowFromTray();
  // The message list's column chooser (the header's menu), one check item per
  // column; the caller owns it.
  QMenu* BuildColumnMenu();
  // A context menu of the command table (kListMenu, kViewMenu, ...), its
  // commands enabled as they are now; the caller owns it.
  QMenu* BuildContextMenu(CommandSurface surface);
  // Every command of the window, one row each.
  static const std::vector<MainCommand>& CommandTable();

  // Writing mail: each command opens a composition window that the core
  // filled (the focused message of the shown mailbox is the source).
  void NewMessage();
  void ReplyToFocused(bool quoted);
  void ReplyAllToFocused();
  void ForwardFocused();
  // "&Edit message as new" (in place false) and "Continue Editing" (true).
  void EditFocused(bool in_place);
  // A double click on a row: "Continue Editing" in Unfinished and Unsent,
  // "&Reply" elsewhere.
  void RowDoubleClicked();
  // A new message asked for on the command line or by a later start.
  void NewMessageFromRequest(const StartupRequest& request);
  // Opens a composition window showing `start`, sending through the
  // program's send tasks.
  void OpenComposition(const CompositionStart& start);

  // Message templates: "New message from template..." (the chooser, then a
  // composition window from the chosen template) and "Message Templates".
  void NewMessageFromTemplate();
  void LaunchTemplateNamed(const std::string& name);
  void ShowMessageTemplates();

  // Redirect: "Redirect to..." asks for the addresses and re-sends the
  // focused message of the shown mailbox as it is.
  void RedirectFocused();

  // Properties, saving and printing of the focused message.
  void ShowFocusedProperties();
  // "&Save message as...": asks for the file, then SaveFocusedTo.
  void SaveFocusedAs();
  bool SaveFocusedTo(const std::string& path);
  // "Print": on the default printer, without a dialog.
  void PrintFocused();
  void PrintPreviewFocused();
  // "Print to PDF...": asks for the file, then PrintFocusedToPdfFile.
  void PrintFocusedToPdf();
  bool PrintFocusedToPdfFile(const QString& path);
  // What every print command prints: HTML mail as the view shows it, plain
  // text as its summary lines. False after a report when nothing was printed.
  bool PrintFocusedOn(QPrinter& printer);

  // The contact pane and the address book.
  ContactPane* ContactPaneWidget() const { return contact_pane_; }
  // "Address Book": the one address book window, created when needed.
  void OpenAddressBook();
  // "&Find message...": the one find window, created or brought forward.
  void OpenFindWindow();
  // "Preview mail....": the server preview window, created or brought
  // forward; its downloads start the get-mail task through StartMail.
  void OpenPreviewMail();
  TfrmPreviewMail* PreviewMailWindow() const;
  // A row the find window opened: lists its mailbox and shows the message.
  void ShowFoundMessage(const std::string& mailbox_path, const std::string& key);
  // "&Add sender to address book" for the selected rows.
  void AddSenderCommand();
  void SendMailToPaneContacts();
  void VisitPaneContactHomePage();
  void PaneContactProperties();
  void DeletePaneContacts();
  void PaneNewContact();
  void PaneIncomingRule();
  void HideContactPane();
  // The tray's "Contacts" sub-menu, filled as it opens.
  QMenu* ContactsMenu() const { return contacts_menu_; }
  void FillContactsMenu(QMenu* menu);

  // Rules: the two rules windows, the rules made from the focused message,
  // and the incoming rule editor opened for a contact (installed at start-up
  // as the program's incoming rule editor). The rule editors choose their
  // destinations in "Browse for folder" over this window's tree.
  void ManageIncomingRules();
  void ManageOutgoingRules();
  void CreateIncomingRuleFromFocused();
  void CreateOutgoingRuleFromFocused();
  void BlockFocusedSender();
  void CreateIncomingRuleFromContact(QWidget* owner, const CriteriaExamples& examples);
  MailboxChooser RuleMailboxChooser();

  // Folder tree commands.
  void NewFolder();
  void NewMailbox();
  void DeleteSelectedNode();
  void EmptyMailboxCommand();
  void EmptyTrashCommand();
  // A mailbox dragged onto a folder or the root.
  void MoveMailboxNode(FolderNode* mailbox, FolderNode* target);

  // "Import..." and "Export...": the choosing window, then the run. The runs
  // check the request, refuse a mailbox that is busy, show the progress
  // window (its Cancel stops the run, keeping what was transferred) and end
  // with a summary box; an import that made mailboxes rebuilds the tree.
  void ImportMail();
  void ExportMail();
  TransferCounts RunMailImport(const MailTransferRequest& request);
  TransferCounts RunMailExport(const MailTransferRequest& request);

  // The parts, for the program's other windows and for tests.
  FolderTree& Tree() { return tree_; }
  FolderCommands& Commands() { return commands_; }
  FolderTreeView* FolderView() const { return folder_view_; }
  FolderTreeModel* FolderModel() const { return folder_model_; }
  QTreeView* MessageList() const { return message_list_; }
  MessageListModel* ListModel() const { return list_model_; }
  MessageView* View() const { return view_; }
  QListWidget* AttachmentList() const { return attachment_list_; }
  QWidget* AttachmentPane() const { return attachment_pane_; }
  QWidget* HeaderPane() const { return header_pane_; }
  ElidedLabel* SubjectValue() const { return subject_value_; }
  ElidedLabel* FromValue() const { return from_value_; }
  ElidedLabel* ToValue() const { return to_value_; }
  QLabel* StatusPanel(int number) const;
  QSystemTrayIcon* TrayIcon() const { return tray_; }
  QTimer* MarkReadTimer() const { return mark_read_timer_; }
  // The action of the command named `name` in the command table
  // ("deleteMessage", "markRead", ...).
  QAction* Action(const QString& name) const;
  FolderNode* SelectedNode() const;
  // The key of the focused row, or "".
  std::string FocusedKey() const;

  // MailboxViewListener
  void MessageAdded(const std::string& key, const cTW3Message& message) override;
  void RelistRequested() override;
  void ListCleared() override;
  void CountsChanged() override;
  // FolderTreeListener
  void StructureChanged() override;
  void NodeChanged(const FolderNode& node) override;
  void ShowNode(const FolderNode& node) override;

 signals:
  // The closing steps have run: the program may end. The window may have
  // been hidden in the tray, so closing it is not the last window closing.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Creation, in order.
  void BuildPanes();
  void BuildFolderPane();
  void BuildContactPane();
  void BuildMessageListPane();
  void BuildMessageViewPane();
  void BuildStatusBar();
  void BuildHangUpBar();
  // The actions, menus, toolbar and tray menu of the command table.
  void BuildCommands();
  void BuildTray();
  void LoadColumnLayout();
  void StretchLastColumn();
  void ApplyFonts();
  void ApplyVisibility();
  void ApplyGeometry();
  QRect RestoreWindowGeometry(const IniFile& options);
  void ApplyColours();
  void ApplyTimers();
  void ApplyMailCheckTimer(const IniFile& options);
  void ApplyTray();
  void LoadCustomGlyphs();
  // The window's own closing steps (ProgramState::Shutdown runs them in order).
  void SaveColumnLayout();
  void SavePositions();
  std::vector<IniValue> WindowGeometryValues() const;

  void FolderChangeAction();
  void RunFolderChange(FolderNode* node);
  void MessageChangeAction();
  void OnMarkReadTimer();
  // Enables every command by its group, as things are now.
  void UpdateCommands();
  bool CommandEnabled(CommandGroup group) const;
  void SelectAll();
  void LaunchSelectedText();
  void StartRenaming();
  void ComposeFromFocused(ComposeInputs inputs);
  // The focused row's message, read in full; false when none is focused.
  bool FocusedMessage(cTW3Message& message);
  std::vector<SelectedRow> SelectedRows() const;
  // The focused message without its body lists; false when there is none.
  bool FetchFocusedSummary(cTW3Message& message);
  int FocusedRow() const;
  void SelectRowAt(int row);
  void RemoveHandledRows(const std::vector<std::string>& keys);
  void AfterRowsRemoved(int noted_row);
  void MoveRowsTo(const std::string& target_path, const char* owner_tag, bool move);
  void ShowAttachments(const cTW3Message& message);
  // Hiding into the tray needs the tray icon on and a tray on the desktop.
  bool TrayHoldsWindow() const;
  // The offline flag in the "&Work offline" check mark and the status bar.
  void ShowOffline();
  void RestoreTreeState();
  void ShowContextMenu(CommandSurface surface, QWidget* over, const QPoint& position);
  void ShowContextMenuForTree(const QPoint& position);
  void ShowHeaderMenu(const QPoint& position);
  void OpenAttachment();
  void SaveAttachmentAs();
  void OpenAttachmentFolder();
  void RenameNode(FolderNode* node, const QString& caption);
  void SetPaneVisible(QWidget* pane, const char* key, bool visible);
  // After an import that made mailboxes or folders: the tree read again,
  // its unread marks kept, the new mailboxes' marks counted.
  void RebuildTreeAfterImport(const std::vector<std::string>& known_mailboxes);

  ProgramState& state_;
  TDataMain& data_;
  FolderTree& tree_;
  ProgramState::OfflineListeners::Id offline_listener_ = 0;
  OptionsAppliedListeners::Id options_listener_ = 0;
  // The rules follow the tree's renames, moves and deletions.
  RulesFollowingMailboxes rules_follow_tree_;
  FolderCommands commands_;
  RowOptions row_options_;
  bool mark_read_ = true;
  bool full_screen_ = false;
  bool tray_shown_ = false;
  bool closed_ = false;
  bool folder_change_suspended_ = false;
  bool relist_pending_ = false;
  class MailHost;
  std::shared_ptr<MailHost> mail_host_;  // shared: its type is complete only in its own file
  QPointer<TfrmGetMail> get_mail_window_;
  QPointer<TfrmPreviewMail> preview_window_;
  std::string selected_path_;
  QSet<QString> expanded_paths_;
  std::string last_selected_group_;
  int contact_pane_height_ = 0;

  FolderTreeView* folder_view_ = nullptr;
  FolderTreeModel* folder_model_ = nullptr;
  QTreeView* message_list_ = nullptr;
  MessageListModel* list_model_ = nullptr;
  MessageView* view_ = nullptr;
  QFrame* header_pane_ = nullptr;
  QLabel* subject_caption_ = nullptr;
  QLabel* from_caption_ = nullptr;
  QLabel* to_caption_ = nullptr;
  ElidedLabel* subject_value_ = nullptr;
  ElidedLabel* from_value_ = nullptr;
  ElidedLabel* to_value_ = nullptr;
  QWidget* attachment_pane_ = nullptr;
  QListWidget* attachment_list_ = nullptr;
  QSplitter* main_splitter_ = nullptr;
  QSplitter* left_splitter_ = nullptr;  // the folder tree over the contact pane
  ContactPane* contact_pane_ = nullptr;
  QMenu* contacts_menu_ = nullptr;
  QSplitter* right_splitter_ = nullptr;
  QWidget* list_pane_ = nullptr;
  QWidget* view_pane_ = nullptr;
  QSplitter* view_splitter_ = nullptr;
  std::vector<QLabel*> status_panels_;
  HangUpBar* hang_up_bar_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* tray_menu_ = nullptr;
  QToolBar* tool_bar_ = nullptr;
  QTimer* mark_read_timer_ = nullptr;
  // Each command's action with its row, in table order.
  std::vector<std::pair<QAction*, const MainCommand*>> command_actions_;
  QTimer* mail_check_timer_ = nullptr;
  QMenu* receive_menu_ = nullptr;
  // The send windows, once AttachSendTasks gave the program's send tasks.
  SendMailWindows* send_windows_ = nullptr;
  SendTaskRegistry* send_tasks_ = nullptr;
};

}  // namespace tw
