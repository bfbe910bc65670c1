// The rows of the main window's commands. Within each menu, the toolbar and
// the tray menu, commands appear in the order of these rows (the toolbar by
// its slots); the order of the menus themselves is MainMenuPaths.
#include <QFrame>
#include <QGuiApplication>
#include <QStatusBar>
#include <QStyle>

#include "addressbook/contact_mail.h"
#include "app/desktop_opening.h"
#include "app/options.h"
#include "app/project_links.h"
#include "app/ui/about_window.h"
#include "app/ui/qt_user_prompt.h"
#include "app/ui/options_window.h"
#include "compose/ui/signatures_window.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/contact_pane.h"
#include "mainwindow/ui/main_window_command_table.h"
#include "mainwindow/ui/message_view.h"
#include "mainwindow/ui/window_images.h"

namespace tw {

// Lists the menus from left to right, with "/" separating a submenu from the menu that holds it:
// "&File/Folders" is Folders inside File. A parent stands before its submenus, so a reader going
// from front to back has met "&File" by the time it reaches "&File/&Mailboxes". The paths given to
// InMenu in the command table are spelled exactly as here, ampersands included: Mailboxes has one
// and Folders has none. Renaming a menu or moving its ampersand therefore means changing this list
// and the rows that name it together.
const std::vector<const char*>& MainMenuPaths() {
  // Built once, on the first call, and kept until the program ends. The elements are pointers to
  // string literals, which also live that long, so a path taken from the list doesn't dangle. In
  // Qt menu text "&" marks the mnemonic letter; the top-level ones here are F, M, V, T and H, all
  // different, and a new menu should keep them so, because a shared letter no longer opens one
  // menu directly.
  static const std::vector<const char*> paths = {"&File", "&File/Folders", "&File/&Mailboxes", "&Message",
                                                 "&View", "&Tools",        "&Help"};
  // The caller gets a reference to the one shared list, not a copy, and can't change it; the order
  // seen by one caller is the order seen by the next.
  return paths;
}

// Each row is filled by position: name, label, shortcut, condition, places, action, then
// optionally the on/off flag, the icon function and a node condition. Because position decides, a
// row that needs a later value must spell out the earlier ones: "reply" writes false before its
// icon, and "continueEditing" writes false and nullptr to reach kUnfinishedNode. The actions
// capture nothing and receive the window as an argument, so one table can serve whichever window
// runs the command. They are written inside a TfrmMain member, which lets them use members that
// outside code may not reach.
const std::vector<MainCommand>& TfrmMain::CommandTable() {
  using enum CommandGroup;
  using enum CommandSurface;
  // Row order is menu order, so moving a row moves its entry. The File menu's own entries come out
  // as emptyTrash, sendUnsent, openAttachmentFolder, importMail, exportMail, exit. On the toolbar
  // the slot goes first: newMessage, reply, forward, sendUnsent and checkMail share slot 0, then
  // come deleteMessage (1), moveMessageTo (2) and markRead (3), although markRead's row is above
  // the other two. Names are unique while labels repeat ("&Rename", "&Delete"), so tell rows apart
  // by name. Non-empty shortcuts are unique too; Qt treats one shared by two enabled actions in
  // the same context as ambiguous and triggers neither.
  static const std::vector<MainCommand> commands = {
      // The message view's own commands.
      {"copySelection", "&Copy selection", "Ctrl+C", kSelectedText, {On(kViewMenu)},
       [](TfrmMain& w, bool) { w.view_->copy(); }},
      {"launchAsHyperlink", "&Launch as hyperlink", "", kSelectedText, {On(kViewMenu)},
       [](TfrmMain& w, bool) { w.LaunchSelectedText(); }},
      {"rewrap", "&Manually add wordwrapping", "", kFocusedMessage, {On(kViewMenu, kSeparated)},
       [](TfrmMain& w, bool) { w.RewrapFocused(); }},
      {"scanForLinks", "Scan for links", "", kFocusedMessage, {On(kViewMenu)},
       [](TfrmMain& w, bool) { w.ScanForLinks(); }},

      // Panes.
      {"messageHeaders", "Message headers", "", kAlways, {InMenu("&View")},
       [](TfrmMain& w, bool on) { w.SetPaneVisible(w.header_pane_, "MessageHeaders", on); }, true},
      {"contactPane", "&Contact Pane", "", kAlways, {InMenu("&View")},
       [](TfrmMain& w, bool on) { w.SetPaneVisible(w.contact_pane_, "ContactPane", on); }, true},
      {"statusBar", "&Status bar", "", kAlways, {InMenu("&View")},
       [](TfrmMain& w, bool on) { w.SetPaneVisible(w.statusBar(), "StatusBar", on); }, true},
      {"showHeadersWhenMaximized", "Show headers when maximized", "", kAlways, {InMenu("&View"), On(kViewMenu)},
       [](TfrmMain& w, bool on) {
         // This switch touches the header pane only while full_screen_ is set. Unticking it then
         // hides the pane at once; in the normal layout the same click leaves the pane alone,
         // since "messageHeaders" governs it there. Without the test, changing this option in the
         // normal layout would show or hide the headers against that other setting. The call also
         // goes straight to setVisible instead of SetPaneVisible, so it does not pass the
         // "MessageHeaders" name that the other row uses.
         if (w.full_screen_) w.header_pane_->setVisible(on);
       },
       true},
      {"preferPlainText", "Prefer plain text", "", kAlways, {InMenu("&View"), On(kViewMenu)},
       [](TfrmMain& w, bool on) { w.SetPreferPlainText(on); }, true},

      // Writing mail.
      {"newMessage", "&New message", "Ctrl+N", kAlways,
       {InMenu("&Message"), OnToolBar(0), On(kTray)}, [](TfrmMain& w, bool) { w.NewMessage(); },
       false, [](const QStyle& style) { return style.standardIcon(QStyle::SP_FileIcon); }},
      // Message templates: a new message from one.
      {"newFromTemplate", "New message from template...", "", kAlways, {InMenu("&Message")},
       [](TfrmMain& w, bool) { w.NewMessageFromTemplate(); }},
      {"reply", "&Reply", "Ctrl+R", kFocusedMessage, {InMenu("&Message", kSeparated), On(kListMenu), OnToolBar(0)},
       [](TfrmMain& w, bool) { w.ReplyToFocused(false); }, false,
       [](const QStyle& style) { return style.standardIcon(QStyle::SP_ArrowBack); }},
      {"replyQuoted", "Reply &quoted", "Ctrl+Q", kFocusedMessage, {InMenu("&Message"), On(kListMenu)},
       [](TfrmMain& w, bool) { w.ReplyToFocused(true); }},
      {"replyAll", "Reply a&ll", "", kFocusedMessage, {InMenu("&Message"), On(kListMenu)},
       [](TfrmMain& w, bool) { w.ReplyAllToFocused(); }},
      {"forward", "&Forward", "Ctrl+F", kFocusedMessage, {InMenu("&Message"), On(kListMenu), OnToolBar(0)},
       [](TfrmMain& w, bool) { w.ForwardFocused(); }, false,
       [](const QStyle& style) { return style.standardIcon(QStyle::SP_ArrowForward); }},
      {"editAsNew", "&Edit message as new", "Ctrl+S", kFocusedMessage, {InMenu("&Message"), On(kListMenu)},
       [](TfrmMain& w, bool) { w.EditFocused(false); }},
      {"continueEditing", "Continue Editing", "", kFocusedMessage, {InMenu("&Message"), On(kListMenu)},
       [](TfrmMain& w, bool) { w.EditFocused(true); }, false, nullptr, kUnfinishedNode},

      // Redirect.
      {"redirect", "Redirect to...", "Ctrl+Shift+R", kFocusedMessage, {InMenu("&Message"), On(kListMenu)},
       [](TfrmMain& w, bool) { w.RedirectFocused(); }},

      // Message commands.
      {"sendNow", "Send n&ow", "", kUnsentMessage, {InMenu("&Message"), On(kListMenu)},
       [](TfrmMain& w, bool) { w.SendSelectedNow(); }, false, nullptr, kUnsentNode},
      {"markRead", "Mar&k as read", "Alt+R", kFocusedMessage, {InMenu("&Message"), On(kListMenu), OnToolBar(3)},
       [](TfrmMain& w, bool) { w.MarkSelected(true); }, false,
       [](const QStyle&) { return WindowImage(kPlainReadImage); }},
      {"markUnread", "Mark as &unread", "Alt+U", kFocusedMessage, {InMenu("&Message"), On(kListMenu)},
       [](TfrmMain& w, bool) { w.MarkSelected(false); }},
      {"deleteMessage", "&Delete", "Del", kFocusedMessage,
       {InMenu("&Message"), On(kListMenu), OnToolBar(1, kSeparated)},
       [](TfrmMain& w, bool) { w.DeleteSelected(); }, false,
       [](const QStyle& style) { return style.standardIcon(QStyle::SP_DialogDiscardButton); }},
      {"copyMessageTo", "&Copy message to...", "", kFocusedMessage, {InMenu("&Message"), On(kListMenu)},
       [](TfrmMain& w, bool) { w.CopyOrMoveWithDialog(false); }},
      {"moveMessageTo", "&Move message to...", "", kFocusedMessage,
       {InMenu("&Message"), On(kListMenu), OnToolBar(2)}, [](TfrmMain& w, bool) { w.CopyOrMoveWithDialog(true); },
       false, [](const QStyle& style) { return style.standardIcon(QStyle::SP_DirOpenIcon); }},
      {"addSender", "&Add sender to address book", "Ctrl+B", kFocusedMessage,
       {InMenu("&Message", kSeparated), On(kListMenu, kSeparated)}, [](TfrmMain& w, bool) { w.AddSenderCommand(); }},
      {"viewFullScreen", "View full screen", "", kFocusedMessage, {InMenu("&Message"), On(kListMenu)},
       [](TfrmMain& w, bool) { w.ToggleFullScreen(); }},
      {"selectAll", "&Select all", "Ctrl+A", kFocusedMessage,
       {InMenu("&Message"), On(kListMenu), On(kViewMenu, kSeparated)}, [](TfrmMain& w, bool) { w.SelectAll(); }},

      // Properties, saving and printing of the focused message; the preview
      // and PDF entries print through the same code as "Print".
      {"messageProperties", "&Properties", "Alt+Return", kFocusedMessage,
       {InMenu("&Message", kSeparated), On(kListMenu, kSeparated)},
       [](TfrmMain& w, bool) { w.ShowFocusedProperties(); }},
      {"saveMessageAs", "Sa&ve message as...", "", kFocusedMessage, {InMenu("&Message"), On(kListMenu)},
       [](TfrmMain& w, bool) { w.SaveFocusedAs(); }},
      {"print", "Print", "Ctrl+P", kFocusedMessage, {InMenu("&Message", kSeparated), On(kListMenu)},
       [](TfrmMain& w, bool) { w.PrintFocused(); }},
      {"printPreview", "Print previe&w...", "", kFocusedMessage, {InMenu("&Message")},
       [](TfrmMain& w, bool) { w.PrintPreviewFocused(); }},
      {"printToPdf", "Print &to PDF...", "", kFocusedMessage, {InMenu("&Message")},
       [](TfrmMain& w, bool) { w.PrintFocusedToPdf(); }},

      // Window and program.
      {"workOffline", "&Work offline", "Ctrl+W", kAlways, {InMenu("&View", kSeparated)},
       [](TfrmMain& w, bool) { w.ToggleOffline(); }, true},
      {"minimizeToTray", "&Minimize to tray", "Ctrl+Shift+Down", kAlways, {InMenu("&View")},
       [](TfrmMain& w, bool) { w.MinimizeToTray(); }},
      {"launchBrowser", "&Launch Browser", "", kAlways, {InMenu("&View")},
       [](TfrmMain&, bool) { LaunchBrowserOrSay(); }},

      // The folder tree.
      {"newFolder", "&New folder", "", kAlways, {InMenu("&File/Folders"), On(kFolderMenu)},
       [](TfrmMain& w, bool) { w.NewFolder(); }},
      {"newMailbox", "New &mailbox", "", kAlways, {InMenu("&File/&Mailboxes"), On(kMailboxMenu), On(kFolderMenu)},
       [](TfrmMain& w, bool) { w.NewMailbox(); }},
      {"renameFolder", "&Rename", "", kFolderNode, {InMenu("&File/Folders"), On(kFolderMenu)},
       [](TfrmMain& w, bool) { w.StartRenaming(); }},
      {"deleteFolder", "&Delete", "", kFolderNode, {InMenu("&File/Folders"), On(kFolderMenu)},
       [](TfrmMain& w, bool) { w.DeleteSelectedNode(); }},
      {"renameMailbox", "&Rename", "", kOrdinaryMailboxNode, {InMenu("&File/&Mailboxes"), On(kMailboxMenu)},
       [](TfrmMain& w, bool) { w.StartRenaming(); }},
      {"deleteMailbox", "&Delete", "", kOrdinaryMailboxNode, {InMenu("&File/&Mailboxes"), On(kMailboxMenu)},
       [](TfrmMain& w, bool) { w.DeleteSelectedNode(); }},
      {"emptyMailbox", "Empty", "", kMailboxNode, {InMenu("&File/&Mailboxes"), On(kMailboxMenu)},
       [](TfrmMain& w, bool) { w.EmptyMailboxCommand(); }},
      {"compressMailbox", "Compress mailbox", "", kMailboxNode, {InMenu("&File/&Mailboxes"), On(kMailboxMenu)},
       [](TfrmMain& w, bool) { w.commands_.CompressCurrentMailbox(); }},
      {"protectMailbox", "Password-protect this mailbox", "", kMailboxNode,
       {InMenu("&File/&Mailboxes"), On(kMailboxMenu)}, [](TfrmMain& w, bool) { w.commands_.ProtectCurrentMailbox(); }},
      {"removeProtection", "Remove &password protection", "", kMailboxNode,
       {InMenu("&File/&Mailboxes"), On(kMailboxMenu)}, [](TfrmMain& w, bool) { w.commands_.RemoveProtection(); }},
      {"emptyTrash", "Empty Trash", "", kAlways, {InMenu("&File"), OnToolBar(4, kSeparated)},
       [](TfrmMain& w, bool) { w.EmptyTrashCommand(); }, false,
       [](const QStyle& style) { return style.standardIcon(QStyle::SP_TrashIcon); }},

      // Mail.
      {"sendUnsent", "Send unsent messages", "Ctrl+E", kAlways, {InMenu("&File", kSeparated), OnToolBar(0)},
       [](TfrmMain& w, bool) { w.SendUnsentMessages(); }, false,
       [](const QStyle&) { return SendUnsentIcon(); }},

      // Attachments.
      {"openAttachment", "Open", "", kSelectedAttachment, {On(kAttachmentMenu)},
       [](TfrmMain& w, bool) { w.OpenAttachment(); }},
      {"saveAttachmentAs", "Save as...", "", kSelectedAttachment, {On(kAttachmentMenu)},
       [](TfrmMain& w, bool) { w.SaveAttachmentAs(); }},
      {"openAttachmentFolder", "&Open the attachment folder", "Ctrl+G", kAlways,
       {InMenu("&File", kSeparated), On(kAttachmentMenu, kSeparated)},
       [](TfrmMain& w, bool) { w.OpenAttachmentFolder(); }},

      // Mail files.
      {"importMail", "Import...", "", kAlways, {InMenu("&File", kSeparated)},
       [](TfrmMain& w, bool) { w.ImportMail(); }},
      {"exportMail", "Export...", "", kAlways, {InMenu("&File")}, [](TfrmMain& w, bool) { w.ExportMail(); }},

      // Mail and accounts.
      {"checkMail", "Check for new mail", "Ctrl+M", kAlways, {InMenu("&Tools"), OnToolBar(0)},
       [](TfrmMain& w, bool) { w.CheckForNewMail(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); },
       false, [](const QStyle&) { return WindowImage(kTrayNewMailImage); }},
      {"checkMailUsing", "Check mail using...", "Ctrl+Shift+M", kAlways, {InMenu("&Tools")},
       [](TfrmMain& w, bool) { w.CheckMailUsing(); }},
      {"fetchDefaultAccount", "Fetch mail from default account", "", kAlways, {InMenu("&Tools")},
       [](TfrmMain& w, bool) { w.FetchFromDefaultAccount(); }},
      // Server preview.
      {"previewMail", "Preview mail....", "Ctrl+V", kAlways, {InMenu("&Tools")},
       [](TfrmMain& w, bool) { w.OpenPreviewMail(); }},
      {"findMessage", "&Find message...", "Ctrl+Shift+F", kAlways, {InMenu("&Tools")},
       [](TfrmMain& w, bool) { w.OpenFindWindow(); }},
      {"manageAccounts", "Manage accounts", "Ctrl+L", kAlways, {InMenu("&Tools", kSeparated), On(kTray, kSeparated)},
       [](TfrmMain& w, bool) { w.ShowAccounts(); }},
      {"manageSignatures", "Manage signatures", "", kAlways, {InMenu("&Tools")},
       [](TfrmMain& w, bool) { ShowSignaturesWindow(&w); }},
      // Message templates: the window that manages them.
      {"messageTemplates", "Message Templates", "", kAlways, {InMenu("&Tools")},
       [](TfrmMain& w, bool) { w.ShowMessageTemplates(); }},

      // Rules: made from the focused message, and the two rules windows.
      {"blockSender", "&Block sender", "", kFocusedMessage, {InMenu("&Message", kSeparated), On(kListMenu, kSeparated)},
       [](TfrmMain& w, bool) { w.BlockFocusedSender(); }},
      {"createIncomingRule", "Create an &incoming rule", "Ctrl+K", kFocusedMessage,
       {InMenu("&Message"), On(kListMenu)}, [](TfrmMain& w, bool) { w.CreateIncomingRuleFromFocused(); }},
      {"createOutgoingRule", "Create an outgoing rule", "", kFocusedMessage, {InMenu("&Message"), On(kListMenu)},
       [](TfrmMain& w, bool) { w.CreateOutgoingRuleFromFocused(); }},
      {"manageIncomingRules", "Manage &incoming rules", "", kAlways, {InMenu("&Tools")},
       [](TfrmMain& w, bool) { w.ManageIncomingRules(); }},
      {"manageOutgoingRules", "Manage &outgoing rules", "", kAlways, {InMenu("&Tools")},
       [](TfrmMain& w, bool) { w.ManageOutgoingRules(); }},

      {"addressBook", "Address Book", "Ctrl+Shift+B", kAlways, {InMenu("&Tools", kSeparated), OnToolBar(5, kSeparated)},
       [](TfrmMain& w, bool) { w.OpenAddressBook(); }, false,
       [](const QStyle& style) { return style.standardIcon(QStyle::SP_DirHomeIcon); }},

      // The contact pane's menus.
      {"contactSendMail", "Send Mail", "", kFocusedContact, {On(kContactMenu)},
       [](TfrmMain& w, bool) { w.SendMailToPaneContacts(); }},
      {"contactVisitHomePage", "Visit Home Page", "", kFocusedContact, {On(kContactMenu)},
       [](TfrmMain& w, bool) { w.VisitPaneContactHomePage(); }},
      {"contactProperties", "Properties", "", kFocusedContact, {On(kContactMenu)},
       [](TfrmMain& w, bool) { w.PaneContactProperties(); }},
      {"contactRename", "Rename", "", kFocusedContact, {On(kContactMenu, kSeparated)},
       [](TfrmMain& w, bool) { w.contact_pane_->StartRenaming(); }},
      {"contactDelete", "Delete", "", kFocusedContact, {On(kContactMenu)},
       [](TfrmMain& w, bool) { w.DeletePaneContacts(); }},
      {"contactIncomingRule", "Create an incoming rule...", "", kFocusedContact, {On(kContactMenu, kSeparated)},
       [](TfrmMain& w, bool) { w.PaneIncomingRule(); }},
      {"newContact", "New Contact", "", kAlways, {On(kContactMenu, kSeparated)},
       [](TfrmMain& w, bool) { w.PaneNewContact(); }},
      {"addContact", "Add contact", "", kAlways, {On(kContactPaneMenu)},
       [](TfrmMain& w, bool) { w.PaneNewContact(); }},
      {"paneSendMailToGroup", "Send mail to group", "", kAlways, {On(kContactMenu), On(kContactPaneMenu)},
       [](TfrmMain& w, bool) { SendMailToGroup(w.contact_pane_->ShownGroup()); }},
      {"hideContactPane", "Hide Contact Pane", "", kAlways,
       {On(kContactMenu, kSeparated), On(kContactPaneMenu, kSeparated)}, [](TfrmMain& w, bool) { w.HideContactPane(); }},
      {"paneOpenAddressBook", "Open Address Book", "", kAlways, {On(kContactMenu), On(kContactPaneMenu)},
       [](TfrmMain& w, bool) { w.OpenAddressBook(); }},

      {"exit", "Exit", "", kAlways, {InMenu("&File", kSeparated)}, [](TfrmMain& w, bool) { w.close(); }},
      {"options", "Options", "Ctrl+O", kAlways, {InMenu("&Tools")}, [](TfrmMain& w, bool) { ShowOptionsWindow(&w); }},
      {"visitHomePage", "&Visit Home Page", "", kAlways, {InMenu("&Help")},
       [](TfrmMain&, bool) { OpenLink(ProjectHomePage()); }},
      {"techSupportList", "&Tech support list", "", kAlways, {InMenu("&Help")},
       [](TfrmMain&, bool) { OpenLink(ProjectSupportPage()); }},
      {"notifiedOfUpdates", "&Be notified of updates", "", kAlways, {InMenu("&Help")},
       [](TfrmMain&, bool) { OpenLink(ProjectReleasesPage()); }},
      {"about", "&About...", "", kAlways, {InMenu("&Help", kSeparated)},
       [](TfrmMain& w, bool) { ShowAboutWindow(&w); }},

      // The tray icon's menu.
      {"trayShow", "&Show", "", kAlways, {On(kTray)}, [](TfrmMain& w, bool) { w.ShowFromTray(); }},
      {"traySendUnsent", "Send &unsent mail", "", kAlways, {On(kTray, kSeparated)},
       [](TfrmMain& w, bool) { w.SendUnsentMessages(); }},
      {"trayClose", "&Close", "", kAlways, {On(kTray, kSeparated)}, [](TfrmMain& w, bool) { w.close(); }},
  };
  // The vector is constant and never grows after its first construction, so references and
  // pointers to its rows stay valid until static objects are destroyed at exit. Building it runs
  // none of the actions or icon functions: an icon is made when its function is called with a
  // style, so the standard icons follow the style passed in, while those from WindowImage and
  // SendUnsentIcon ignore it. State is likewise read when a command runs. "checkMail" asks for the
  // Shift key at that moment, and "paneSendMailToGroup" asks the contact pane which group it shows
  // then.
  return commands;
}

}  // namespace tw
