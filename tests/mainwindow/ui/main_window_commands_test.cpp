// The main window's menus, toolbar and tray menu as the command table builds
// them: every text, shortcut, separator and order the user sees, and the
// commands enabled by their groups.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "mainwindow/ui/main_window_fixture.h"
#include "mainwindow/ui/find_message_window.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/message_view.h"
#include "tasks/ui/preview_mail_window.h"
#include "transport/account_store.h"

namespace tw {
namespace {

using ::testing::ElementsAreArray;

// One line per entry the user sees: "text [shortcut]", "---" for a
// separator, "title >" for a sub-menu.
std::vector<std::string> Describe(const QList<QAction*>& actions) {
  std::vector<std::string> lines;
  for (const QAction* action : actions) {
    // Hidden actions are left out before their kind is looked at, so a command that shows only in
    // certain mailboxes does not appear in the expected lists.
    if (!action->isVisible()) continue;
    if (action->isSeparator()) {
      lines.push_back("---");
    } else if (action->menu()) {
      // A sub-menu gives its title only; its entries need a lookup of their own, as
      // "&File/Folders" has in the table below.
      lines.push_back(action->menu()->title().toStdString() + " >");
    } else {
      std::string line = action->text().toStdString();
      if (!action->shortcut().isEmpty())
        line += " [" + action->shortcut().toString(QKeySequence::PortableText).toStdString() + "]";
      lines.push_back(line);
    }
  }
  return lines;
}

class MainWindowCommandsTest : public testing::MainWindowFixture {
 protected:
  // Finds a menu by its titles, one level for each part of the path: "&File/Folders" looks for
  // "&File" in the menu bar and then for "Folders" among that menu's actions. Titles must match
  // exactly, ampersands included. The result is null when a level is not found.
  QMenu* MenuBarMenu(const QString& path) {
    QList<QAction*> level = window_->menuBar()->actions();
    QMenu* menu = nullptr;
    for (const QString& title : path.split('/')) {
      // Cleared for each level, so that a missing sub-menu gives null and not the parent found one
      // step earlier.
      menu = nullptr;
      for (QAction* action : level)
        if (action->menu() && action->menu()->title() == title) menu = action->menu();
      if (menu == nullptr) return nullptr;
      level = menu->actions();
    }
    return menu;
  }
};

// The pieces from here on are shared by several menus. A change to one of them changes what is
// expected of each menu built from it; these six, for example, stand in both the Message menu and
// the message list's menu.
const std::vector<std::string> kWritingCommands = {"&Reply [Ctrl+R]", "Reply &quoted [Ctrl+Q]", "Reply a&ll",
                                                   "&Forward [Ctrl+F]", "&Edit message as new [Ctrl+S]",
                                                   "Redirect to... [Ctrl+Shift+R]"};
const std::vector<std::string> kMessageCommands = {
    "Mar&k as read [Alt+R]", "Mark as &unread [Alt+U]", "&Delete [Del]", "&Copy message to...",
    "&Move message to...",   "---", "&Add sender to address book [Ctrl+B]", "View full screen",
    "&Select all [Ctrl+A]"};
// Starts with its own separator because it is joined on after the printing commands.
const std::vector<std::string> kRuleCommands = {"---", "&Block sender", "Create an &incoming rule [Ctrl+K]",
                                                "Create an outgoing rule"};
// The first list is taken by value, so the shared constants stay as they are and calls can be
// nested.
std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}
const std::vector<std::string> kMessageMenuPrinting = {
    "---", "&Properties [Alt+Return]", "Sa&ve message as...", "---", "Print [Ctrl+P]", "Print previe&w...",
    "Print &to PDF..."};
// Differs from the Message menu's printing part: there is no separator before Print, and neither
// the preview nor the PDF command.
const std::vector<std::string> kListMenuPrinting = {"---", "&Properties [Alt+Return]", "Sa&ve message as...",
                                                    "Print [Ctrl+P]"};
const std::vector<std::string> kContactPaneCommands = {"Add contact", "Send mail to group", "---",
                                                       "Hide Contact Pane", "Open Address Book"};
// Expected twice, in the File menu's Mailboxes sub-menu and in the context menu of a mailbox.
const std::vector<std::string> kMailboxCommands = {
    "New &mailbox", "&Rename", "&Delete", "Empty", "Compress mailbox", "Password-protect this mailbox",
    "Remove &password protection"};

TEST_F(MainWindowCommandsTest, MenusToolbarAndTrayShowEveryCommandInItsPlace) {
  OpenWindow();
  EXPECT_THAT(Describe(window_->menuBar()->actions()),
              ElementsAreArray({"&File >", "&Message >", "&View >", "&Tools >", "&Help >"}));

  struct Case {
    const char* where;
    std::function<QList<QAction*>()> entries;
    std::vector<std::string> expected;
  };
  // Gives back a function, so the menu is looked up when its case runs. A missing menu becomes an
  // empty list, which fails the comparison under the name of the case instead of crashing on a
  // null pointer.
  auto menu_bar = [this](const char* path) {
    return [this, path] {
      QMenu* menu = MenuBarMenu(QString::fromLatin1(path));
      return menu ? menu->actions() : QList<QAction*>();
    };
  };
  // Keeps the context menus alive until the test ends. The lists handed out hold plain QAction
  // pointers, and those a menu owns would dangle if the menu were deleted before Describe() reads
  // them.
  std::vector<std::unique_ptr<QMenu>> context_menus;
  auto context = [&](CommandSurface surface) {
    // The surface is copied because the outer function's parameter is gone by the time the inner
    // function runs; the menu list and the window outlive both.
    return [&, surface] {
      context_menus.emplace_back(window_->BuildContextMenu(surface));
      return context_menus.back()->actions();
    };
  };
  // Order matters as much as content, since ElementsAreArray compares entry by entry. The Message
  // menu, for example, is 3 entries of its own, then 6 writing, 9 message, 7 printing and 4 rule
  // entries, 29 in all; the message list's menu is 6 + 9 + 4 + 4 = 23.
  const Case cases[] = {
      {"&File", menu_bar("&File"),
       {"Folders >", "&Mailboxes >", "Empty Trash", "---", "Send unsent messages [Ctrl+E]", "---",
        "&Open the attachment folder [Ctrl+G]", "---", "Import...", "Export...", "---", "Exit"}},
      {"&File/Folders", menu_bar("&File/Folders"), {"&New folder", "&Rename", "&Delete"}},
      {"&File/&Mailboxes", menu_bar("&File/&Mailboxes"), kMailboxCommands},
      {"&Message", menu_bar("&Message"),
       Joined(Joined(Joined({"&New message [Ctrl+N]", "New message from template...", "---"}, kWritingCommands),
                     kMessageCommands),
              Joined(kMessageMenuPrinting, kRuleCommands))},
      {"&View", menu_bar("&View"),
       {"Message headers", "&Contact Pane", "&Status bar", "Show headers when maximized", "Prefer plain text", "---",
        "&Work offline [Ctrl+W]",
        "&Minimize to tray [Ctrl+Shift+Down]", "&Launch Browser"}},
      {"&Tools", menu_bar("&Tools"),
       {"Check for new mail [Ctrl+M]", "Check mail using... [Ctrl+Shift+M]", "Fetch mail from default account",
        "Preview mail.... [Ctrl+V]", "&Find message... [Ctrl+Shift+F]", "---", "Manage accounts [Ctrl+L]", "Manage signatures",
        "Message Templates", "Manage &incoming rules", "Manage &outgoing rules", "---",
        "Address Book [Ctrl+Shift+B]", "Options [Ctrl+O]"}},
      {"&Help", menu_bar("&Help"),
       {"&Visit Home Page", "&Tech support list", "&Be notified of updates", "---", "&About..."}},
      {"toolbar", [this] { return window_->findChild<QToolBar*>("mainToolbar")->actions(); },
       {"&New message [Ctrl+N]", "&Reply [Ctrl+R]", "&Forward [Ctrl+F]", "Send unsent messages [Ctrl+E]",
        "Check for new mail [Ctrl+M]", "---", "&Delete [Del]", "&Move message to...", "Mar&k as read [Alt+R]", "---",
        "Empty Trash", "---", "Address Book [Ctrl+Shift+B]"}},
      {"tray", [this] { return window_->TrayIcon()->contextMenu()->actions(); },
       {"&New message [Ctrl+N]", "Contacts >", "&Receive new mail >", "---", "Manage accounts [Ctrl+L]", "&Show", "---",
        "Send &unsent mail", "---", "&Close"}},
      {"message list menu", context(CommandSurface::kListMenu),
       Joined(Joined(kWritingCommands, kMessageCommands), Joined(kListMenuPrinting, kRuleCommands))},
      {"folder menu", context(CommandSurface::kFolderMenu), {"&New folder", "New &mailbox", "&Rename", "&Delete"}},
      {"mailbox menu", context(CommandSurface::kMailboxMenu), kMailboxCommands},
      {"view menu", context(CommandSurface::kViewMenu),
       {"&Copy selection [Ctrl+C]", "&Launch as hyperlink", "---", "&Manually add wordwrapping", "Scan for links",
        "Show headers when maximized", "Prefer plain text", "---", "&Select all [Ctrl+A]"}},
      {"attachment menu", context(CommandSurface::kAttachmentMenu),
       {"Open", "Save as...", "---", "&Open the attachment folder [Ctrl+G]"}},
      {"contact menu", context(CommandSurface::kContactMenu),
       {"Send Mail", "Visit Home Page", "Properties", "---", "Rename", "Delete", "---", "Create an incoming rule...",
        "---", "New Contact", "Send mail to group", "---", "Hide Contact Pane", "Open Address Book"}},
      {"contact pane menu", context(CommandSurface::kContactPaneMenu), kContactPaneCommands},
  };
  // The entries are fetched here, one case at a time, so a context menu is built only when its
  // turn comes.
  for (const Case& c : cases) EXPECT_THAT(Describe(c.entries()), ElementsAreArray(c.expected)) << c.where;
}

// The custom browser is a script that adds each link it gets to a file.
TEST_F(MainWindowCommandsTest, TheHelpMenusPagesOpenInTheBrowser) {
  const std::string browser = home_.File("browser");
  const std::string received = home_.File("received");
  // The script appends one line per argument, so a link split into two arguments would show up as
  // an extra line.
  testing::WriteTestFile(browser, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> " + received + "\n");
  // The file has to be executable before it can be started as a program.
  ASSERT_EQ(::chmod(browser.c_str(), 0700), 0);
  OpenWindow();
  // Stored after the window is open, so the commands have to look the browser up when they are
  // triggered.
  OptionsFile().WriteString("Options", "Advanced_Browser", browser);
  // Counts line ends, so a link still being written does not count yet. The file does not exist
  // until the script has run once, which is why its absence reads as no lines.
  auto lines_received = [&] {
    std::string text = FileExists(received) ? testing::ReadTestFile(received) : "";
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  };
  int triggered = 0;
  for (const char* name : {"visitHomePage", "techSupportList", "notifiedOfUpdates"}) {
    window_->Action(name)->trigger();
    ++triggered;
    // One at a time, so the lines come in order.
    EXPECT_TRUE(testing::RunQtUntil([&] { return lines_received() == triggered; })) << name;
  }
  EXPECT_EQ(testing::ReadTestFile(received),
            "https://github.com/tidewing/tidewing\nhttps://github.com/tidewing/tidewing/issues\n"
            "https://github.com/tidewing/tidewing/releases\n");
}

TEST_F(MainWindowCommandsTest, EveryCommandHasItsOwnActionAndNoShortcutIsTakenTwice) {
  OpenWindow();
  // Maps a shortcut to the first command that claimed it. Shortcuts are compared as the table
  // spells them.
  std::map<std::string, std::string> owner_of_shortcut;
  for (const MainCommand& command : TfrmMain::CommandTable()) {
    QAction* action = window_->Action(command.name);
    ASSERT_NE(action, nullptr) << command.name;
    // The action carries its command's name as its object name. One match means that the menus and
    // the toolbar share a single action, so enabling or checking it shows everywhere at once.
    EXPECT_EQ(window_->findChildren<QAction*>(command.name).size(), 1) << command.name;
    // An empty text stands for no shortcut; without this step the second such command would be
    // reported as a clash.
    if (!*command.shortcut) continue;
    // Two actions on one key would both do nothing.
    auto [at, added] = owner_of_shortcut.emplace(command.shortcut, command.name);
    // When the key is taken, emplace() keeps the earlier entry and returns it, so the message can
    // name both commands.
    EXPECT_TRUE(added) << command.shortcut << ": " << at->second << " and " << command.name;
  }
}

TEST_F(MainWindowCommandsTest, FindMessageOpensOneFindWindowAndBringsItBack) {
  OpenWindow();
  window_->Action("findMessage")->trigger();
  TfrmFindMessage* first = TfrmFindMessage::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  // Hidden but not closed, the window still exists; the next trigger must show this one and not
  // create another.
  first->hide();
  window_->Action("findMessage")->trigger();
  EXPECT_EQ(TfrmFindMessage::Instance(), first);
  EXPECT_TRUE(first->isVisible());
  first->close();
  // Closing only schedules the deletion. No event loop is running that would carry it out, so the
  // test delivers the pending deletions itself before it checks that the instance is gone.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TfrmFindMessage::Instance(), nullptr);
}

TEST_F(MainWindowCommandsTest, PreviewMailNeedsAnAccountAndOpensOneWindow) {
  OpenWindow();
  window_->Action("previewMail")->trigger();
  EXPECT_EQ(window_->PreviewMailWindow(), nullptr);
  // The fixture collects error messages in errors_, so the refusal can be checked without a dialog
  // to dismiss.
  EXPECT_EQ(errors_.errors, std::vector<std::string>{kPreviewNoAccountsText});

  AccountRecord account;
  account.AccountName = "Home";
  // The account is added while the window is open, so the command has to look for accounts again
  // on the next trigger.
  ASSERT_TRUE(WriteAccountProperties(account));
  window_->Action("previewMail")->trigger();
  TfrmPreviewMail* first = window_->PreviewMailWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  window_->Action("previewMail")->trigger();
  EXPECT_EQ(window_->PreviewMailWindow(), first);
  first->close();
  // As with the find window, the deletion is pending until it is delivered here; only then may the
  // main window report that it has no preview window.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window_->PreviewMailWindow(), nullptr);
}

TEST_F(MainWindowCommandsTest, CommandsOfTheShownMessageAndItsAttachmentsFollowWhatIsSelected) {
  std::string file = home_.File("report.pdf");
  testing::WriteTestFile(file, "%PDF");
  cTW3Message with = Make({"", "with", true, 1});
  // The flag and the list are separate fields, so both are set to make a consistent message.
  with.HasAttachments = true;
  with.Attachments = {file};
  SeedMessages(Mailbox("Inbox"), {with}, {"TW35Msg_1"});
  OpenWindow();
  // Reads the states in the order of the names, so position n in an expected list belongs to name
  // n.
  auto enabled = [this](std::initializer_list<const char*> names) {
    std::vector<bool> states;
    for (const char* name : names) states.push_back(window_->Action(name)->isEnabled());
    return states;
  };
  auto shown_message_commands = {"rewrap", "scanForLinks", "markRead", "viewFullScreen", "print", "messageProperties", "redirect"};
  auto attachment_commands = {"openAttachment", "saveAttachmentAs", "openAttachmentFolder"};
  // The menu is deleted at the end of this statement. It is built for what building does to the
  // shared actions, whose enabled states are read next and which must outlive the menu.
  std::unique_ptr<QMenu>(window_->BuildContextMenu(CommandSurface::kViewMenu));
  EXPECT_THAT(enabled(shown_message_commands), ElementsAreArray({false, false, false, false, false, false, false}));
  EXPECT_THAT(enabled({"copySelection", "launchAsHyperlink"}), ElementsAreArray({false, false}));

  window_->SelectInbox();
  EXPECT_THAT(enabled(shown_message_commands), ElementsAreArray({true, true, true, true, true, true, true}));
  std::unique_ptr<QMenu>(window_->BuildContextMenu(CommandSurface::kAttachmentMenu));
  // Opening and saving need a chosen attachment, while the attachment folder can be opened without
  // one; no row is current yet.
  EXPECT_THAT(enabled(attachment_commands), ElementsAreArray({false, false, true}));
  window_->AttachmentList()->setCurrentRow(0);
  // No menu is built again after the row is chosen, so the selection itself must have updated the
  // actions.
  EXPECT_THAT(enabled(attachment_commands), ElementsAreArray({true, true, true}));

  // Again without building a menu: selecting text in the view has to enable the two commands by
  // itself.
  window_->View()->selectAll();
  EXPECT_THAT(enabled({"copySelection", "launchAsHyperlink"}), ElementsAreArray({true, true}));
}

TEST_F(MainWindowCommandsTest, FolderAndMailboxCommandsFollowTheSelectedNode) {
  CreateDirectory(mail_root_ + "Work.FLD");
  SeedMessages(mail_root_ + "Work.FLD/Projects.twm", {});
  OpenWindow();
  // The columns are rename and delete for folders, then rename, delete, empty and compress for
  // mailboxes, then the two commands that create something.
  auto states = [this] {
    std::vector<bool> on;
    for (const char* name : {"renameFolder", "deleteFolder", "renameMailbox", "deleteMailbox", "emptyMailbox",
                             "compressMailbox", "newFolder", "newMailbox"})
      on.push_back(window_->Action(name)->isEnabled());
    return on;
  };
  struct Case {
    const char* node;
    // A function rather than a node, so the node is looked up just before it is selected.
    std::function<FolderNode*()> find;
    std::vector<bool> expected;
  } cases[] = {
      {"root", [this] { return window_->Tree().Root(); },
       {false, false, false, false, false, false, true, true}},
      {"folder", [this] { return window_->FolderModel()->NodeWithPath(mail_root_ + "Work.FLD/"); },
       {true, true, false, false, false, false, true, true}},
      {"Trash", [this] { return Node(Mailbox("Trash")); }, {false, false, false, false, true, true, true, true}},
      {"ordinary mailbox", [this] { return Node(mail_root_ + "Work.FLD/Projects.twm"); },
       {false, false, true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    window_->SelectNode(c.find());
    EXPECT_THAT(states(), ElementsAreArray(c.expected)) << c.node;
  }
}

}  // namespace
}  // namespace tw
