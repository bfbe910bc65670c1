// Every menu of every window that has one, walked offscreen: the menu bars
// with their sub-menus, the context menus, the tray menu and the drop-down
// menus. Two items of one menu may not share a mnemonic (Alt+letter would
// reach only one of them), and two actions of one window may not share a
// shortcut. Items hidden at the moment count too: they show in another state
// of the window (Unsent, Unfinished) next to the others.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <map>

#include "addressbook/contact_groups.h"
#include "addressbook/contact_store.h"
#include "addressbook/ui/address_book_window.h"
#include "compose/signatures.h"
#include "compose/ui/new_message_window.h"
#include "compose/ui/signatures_window.h"
#include "mainwindow/ui/main_window_fixture.h"
#include "transport/ui/accounts_window.h"

namespace tw {
namespace {

// The letter after the first single "&", or 0.
QChar Mnemonic(const QString& text) {
  for (int i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return QChar();
}

class WindowMenusTest : public testing::MainWindowFixture {
 protected:
  void TearDown() override {
    for (TfrmNewMessage* window : TfrmNewMessage::OpenWindows()) delete window;
    delete TfrmAddressBook::Instance();
    MainWindowFixture::TearDown();
  }

  // Items of one menu (and, in turn, of its sub-menus) sharing a mnemonic.
  void CheckMnemonics(const QString& where, const QList<QAction*>& items) {
    std::map<QChar, QString> taken;
    for (QAction* item : items) {
      if (item->isSeparator()) continue;
      QString text = item->text();
      QChar letter = Mnemonic(text);
      if (!letter.isNull()) {
        auto [first, fresh] = taken.emplace(letter, text);
        if (!fresh) clashes_.push_back(where + ": \"" + first->second + "\" and \"" + text + "\" share &" + letter);
      }
      if (QMenu* sub = item->menu()) {
        // Drop-downs that list the user's own names are filled as they open.
        emit sub->aboutToShow();
        CheckMnemonics(where + " > " + text, sub->actions());
      }
    }
  }
  void CheckMenu(const QString& where, QMenu* menu) {
    ASSERT_NE(menu, nullptr) << where.toStdString();
    emit menu->aboutToShow();
    CheckMnemonics(where, menu->actions());
  }
  // A menu that a window builds and runs on its own (a right click): it is
  // checked while it is open, then closed.
  void CheckPoppedUp(const QString& where, const std::function<void()>& open) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        seen = true;
        CheckMnemonics(where, menu->actions());
        menu->close();
      }
    });
    open();
    EXPECT_TRUE(seen) << where.toStdString() << " did not open";
  }
  void CheckMenuBar(const QString& where, QMenuBar* bar) {
    CheckMnemonics(where + " menu bar", bar->actions());
  }
  // Actions of one window sharing a shortcut.
  void CheckShortcuts(const QString& where, const QWidget& window) {
    std::map<QString, QString> taken;
    for (QAction* action : window.findChildren<QAction*>()) {
      for (const QKeySequence& key : action->shortcuts()) {
        QString keys = key.toString(QKeySequence::PortableText);
        auto [first, fresh] = taken.emplace(keys, action->text());
        if (!fresh)
          clashes_.push_back(where + ": \"" + first->second + "\" and \"" + action->text() + "\" share " + keys);
      }
    }
  }

  QStringList clashes_;
};

TEST_F(WindowMenusTest, NoMenuOfAnyWindowHasTwoItemsOnOneMnemonicNorAWindowTwoActionsOnOneKey) {
  CreateDirectories(AppLocations().contacts_folder);
  CreateDirectories(AppLocations().signatures_folder);
  LoadContactGroups();
  ASSERT_TRUE(AddContact("Ann Smith", "ann@example.org", kMainGroupName));
  ASSERT_TRUE(AddSignature("Short", {"-- ", "Ann"}));
  IniFile(AppLocations().accounts_file).WriteString("Home", "Email", "me@home.example.org");
  OpenWindow();

  // The main window.
  CheckMenuBar("main window", window_->menuBar());
  const std::pair<CommandSurface, const char*> surfaces[] = {
      {CommandSurface::kListMenu, "message list menu"},  {CommandSurface::kFolderMenu, "folder menu"},
      {CommandSurface::kMailboxMenu, "mailbox menu"},    {CommandSurface::kViewMenu, "message view menu"},
      {CommandSurface::kAttachmentMenu, "attachment menu"}, {CommandSurface::kContactMenu, "contact menu"},
      {CommandSurface::kContactPaneMenu, "contact pane menu"}};
  for (const auto& [surface, name] : surfaces) {
    std::unique_ptr<QMenu> menu(window_->BuildContextMenu(surface));
    CheckMenu(QString::fromLatin1(name), menu.get());
  }
  std::unique_ptr<QMenu> columns(window_->BuildColumnMenu());
  CheckMenu("column menu", columns.get());
  auto* tray = window_->findChild<QSystemTrayIcon*>();
  ASSERT_NE(tray, nullptr);
  CheckMenu("tray menu", tray->contextMenu());
  CheckShortcuts("main window", *window_);

  // The composition window.
  window_->Action(QStringLiteral("newMessage"))->trigger();
  ASSERT_EQ(TfrmNewMessage::OpenWindows().size(), 1u);
  TfrmNewMessage* composition = TfrmNewMessage::OpenWindows().front();
  CheckMenuBar("composition window", composition->menuBar());
  CheckPoppedUp("composition body menu", [&] { emit composition->Body()->customContextMenuRequested({5, 5}); });
  CheckPoppedUp("composition attachment menu",
                [&] { emit composition->AttachmentList()->customContextMenuRequested({5, 5}); });
  CheckMenu("composition signatures drop-down", composition->SignaturesButton()->menu());
  CheckShortcuts("composition window", *composition);

  // The address book.
  TfrmAddressBook* book = TfrmAddressBook::Open();
  CheckMenuBar("address book", book->menuBar());
  CheckPoppedUp("address book group menu", [&] { emit book->GroupTree()->customContextMenuRequested({5, 5}); });
  ASSERT_GT(book->ContactList()->topLevelItemCount(), 0);
  book->ContactList()->setCurrentItem(book->ContactList()->topLevelItem(0));
  CheckPoppedUp("address book contact menu", [&] { emit book->ContactList()->customContextMenuRequested({5, 5}); });
  CheckShortcuts("address book", *book);

  // The managing windows with a menu on their rows.
  TfrmSignatures signatures(window_.get());
  signatures.show();
  QPoint signature_row = signatures.List()->visualItemRect(signatures.List()->item(0)).center();
  CheckPoppedUp("signatures menu", [&] { emit signatures.List()->customContextMenuRequested(signature_row); });
  AccountsWindow accounts(window_.get());
  accounts.show();
  QPoint account_row = accounts.List()->visualItemRect(accounts.List()->topLevelItem(0)).center();
  CheckPoppedUp("accounts menu", [&] { emit accounts.List()->customContextMenuRequested(account_row); });

  EXPECT_TRUE(clashes_.isEmpty()) << clashes_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace tw
