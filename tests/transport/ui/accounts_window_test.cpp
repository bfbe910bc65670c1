// The "Accounts" window, offscreen: rows read from the file, the default
// image, the check box writing "-1"/"0", rename in place and delete.
#include "transport/ui/accounts_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"
#include "transport/account_store.h"

namespace tw {
namespace {

// The fixture stores two accounts and makes "First" the default; each test then works on the
// window's tree, where column 0 is the check box, column 1 the name and column 2 the address.
// Changing an item has the same effect as the user's edit: the window reacts to the change and
// writes to the file. Tests call processEvents() after such a change, so that work the window put
// off is done before they look at the rows again. Error messages and questions end up in the
// fixture's errors_ and prompt_.
class AccountsWindowTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
    IniFile accounts(AppLocations().accounts_file);
    accounts.WriteString("First", "Email", "first@example.org");
    // "Second" has no Email, so its row has to fall back to the reply address.
    accounts.WriteString("Second", "ReplyAddress", "reply@example.org");
    accounts.WriteString("Second", "DoNotCheckMail", "1");
    SetDefaultAccount("First");
  }

  // The item is looked up again on each call, so a test stays right even when the window has
  // rebuilt its rows in between.
  static QTreeWidgetItem* Row(AccountsWindow& window, int index) { return window.List()->topLevelItem(index); }
  // Making an item current also selects it, and the buttons and the actions on the selected row
  // depend on that.
  static void Select(AccountsWindow& window, int index) { window.List()->setCurrentItem(Row(window, index)); }
};

TEST_F(AccountsWindowTest, RowsShowTheFileInOrderWithTheDefaultImage) {
  AccountsWindow window;
  ASSERT_EQ(window.List()->topLevelItemCount(), 2);
  EXPECT_EQ(Row(window, 0)->text(1), "First");
  EXPECT_EQ(Row(window, 0)->text(2), "first@example.org");
  // The box is the reverse of DoNotCheckMail: "First" has no such key and is checked, "Second" has
  // "1" and is not.
  EXPECT_EQ(Row(window, 0)->checkState(0), Qt::Checked);
  EXPECT_TRUE(AccountsWindow::ShowsDefaultImage(Row(window, 0)));
  EXPECT_EQ(Row(window, 1)->text(2), "reply@example.org");
  EXPECT_EQ(Row(window, 1)->checkState(0), Qt::Unchecked);
  EXPECT_FALSE(AccountsWindow::ShowsDefaultImage(Row(window, 1)));
  EXPECT_FALSE(window.findChild<QPushButton*>("btnDelete")->isEnabled());
  Select(window, 1);
  EXPECT_TRUE(window.findChild<QPushButton*>("btnDelete")->isEnabled());
  window.SetSelectedAsDefault();
  EXPECT_EQ(GetDefaultAccount(), "Second");
  EXPECT_TRUE(AccountsWindow::ShowsDefaultImage(Row(window, 1)));
}

// Before any row is selected the list has a current cell all the same (the
// view sets one when it gets the focus): it must be the name, so that no
// empty edit box stands in the check column and F2 renames.
TEST_F(AccountsWindowTest, TheCurrentCellIsTheNameBeforeAndAfterAClickOnTheCheckBox) {
  AccountsWindow window;
  window.show();
  window.activateWindow();
  // Keyboard focus needs an active window; without the wait, focusWidget() below might not yet be
  // the edit box.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.List()->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(window.List()->selectedItems().isEmpty());
  EXPECT_EQ(window.List()->currentIndex().column(), 1);
  EXPECT_FALSE(window.findChild<QPushButton*>("btnProperties")->isEnabled());
  QTest::keyClick(window.List(), Qt::Key_F2);
  // F2 opens an editor that takes the focus. If no editor opened, the focus stays on the tree and
  // the cast gives null.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "First");
  // Escape closes the editor without committing, so no rename gets mixed into the next step.
  QTest::keyClick(editor, Qt::Key_Escape);

  // Aims at the check column of the second row, as a click on its box does. The window must keep
  // the row and move the current cell over to the name.
  window.List()->setCurrentIndex(window.List()->model()->index(1, 0));
  EXPECT_EQ(window.List()->currentIndex().row(), 1);
  EXPECT_EQ(window.List()->currentIndex().column(), 1);
}

TEST_F(AccountsWindowTest, CheckBoxWritesMinusOneAndZeroAtOnce) {
  AccountsWindow window;
  IniFile accounts(AppLocations().accounts_file);
  Row(window, 0)->setCheckState(0, Qt::Unchecked);
  // Read before any events are processed, so the write has to happen while the item's change is
  // being signalled and not later.
  EXPECT_EQ(accounts.ReadString("First", "DoNotCheckMail", ""), "-1");
  QCoreApplication::processEvents();
  Row(window, 0)->setCheckState(0, Qt::Checked);
  // Checking the box again writes "0"; the key is not removed.
  EXPECT_EQ(accounts.ReadString("First", "DoNotCheckMail", ""), "0");
}

// An account named by the older program in Windows-1252 shows its letters and
// is still found by its stored name: the row keeps those bytes as its key.
TEST_F(AccountsWindowTest, OlderWindows1252NameShowsAndStaysTheAccountsKey) {
  IniFile accounts(AppLocations().accounts_file);
  accounts.WriteString("B\xFCro", "Email", "buero@example.org");
  AccountsWindow window;
  ASSERT_EQ(window.List()->topLevelItemCount(), 3);
  EXPECT_EQ(Row(window, 2)->text(1), QString::fromUtf8(u8"Büro"));
  // If the row used the text it shows as its key, this would write to a section named in UTF-8,
  // and the read below would find nothing under the stored name.
  Row(window, 2)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(accounts.ReadString("B\xFCro", "DoNotCheckMail", ""), "-1");
  QCoreApplication::processEvents();
  Select(window, 2);
  window.SetSelectedAsDefault();
  EXPECT_EQ(GetDefaultAccount(), "B\xFCro");
  // A new name typed here is UTF-8.
  Row(window, 2)->setText(1, QString::fromUtf8(u8"Büro 2"));
  QCoreApplication::processEvents();
  // The new name holds "ü" as C3 BC, and the account keeps its third place in the file.
  EXPECT_EQ(ListAccounts(), (std::vector<std::string>{"First", "Second", "B\xC3\xBCro 2"}));
}

TEST_F(AccountsWindowTest, RenamingTheDefaultKeepsItTheDefault) {
  AccountsWindow window;
  Row(window, 0)->setText(1, "Renamed");
  QCoreApplication::processEvents();
  EXPECT_EQ(ListAccounts(), (std::vector<std::string>{"Renamed", "Second"}));
  // The default account is remembered by name, so a rename has to carry that setting along.
  EXPECT_EQ(GetDefaultAccount(), "Renamed");
  EXPECT_EQ(ReadAccount("Renamed").Email, "first@example.org");
  EXPECT_EQ(Row(window, 0)->text(1), "Renamed");
  EXPECT_TRUE(AccountsWindow::ShowsDefaultImage(Row(window, 0)));
}

TEST_F(AccountsWindowTest, RenamingOntoAnotherAccountsNameIsRefusedAndTheRowComesBack) {
  AccountsWindow window;
  // "FIRST" differs from "First" only in case, which is enough for the name to count as taken.
  Row(window, 1)->setText(1, "FIRST");
  QCoreApplication::processEvents();
  EXPECT_EQ(ListAccounts(), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(errors_.errors, std::vector<std::string>{kTakenAccountNameText});
  // The typed text must not stay in the row, or the list would show a name that no account has.
  EXPECT_EQ(Row(window, 1)->text(1), "Second");
  EXPECT_EQ(ReadAccount("First").Email, "first@example.org");
}

TEST_F(AccountsWindowTest, DeleteAsksFirstAndKeepsTheDefaultSetting) {
  AccountsWindow window;
  Select(window, 0);
  // The answers are used up in order: the first DeleteSelected() gets No and leaves both accounts,
  // the second gets Yes.
  prompt_.answers = {PromptAnswer::kNo, PromptAnswer::kYes};
  window.DeleteSelected();
  EXPECT_EQ(ListAccounts().size(), 2u);
  // Selected again so that the second attempt does not depend on the selection having outlived the
  // refusal.
  Select(window, 0);
  window.DeleteSelected();
  EXPECT_EQ(ListAccounts(), std::vector<std::string>{"Second"});
  EXPECT_EQ(window.List()->topLevelItemCount(), 1);
  // The setting goes on naming the deleted account, so a caller of GetDefaultAccount() cannot take
  // it that the account exists.
  EXPECT_EQ(GetDefaultAccount(), "First");
  ASSERT_EQ(prompt_.asked.size(), 2u);
  // The fixture records a question as its title, a colon and its text.
  EXPECT_EQ(prompt_.asked[0], "Confirmation: Are you certain you wish to delete this account?");
}

}  // namespace
}  // namespace tw
