// The "Accounts selection" dialog, offscreen: names in file order with the
// first selected, and "&OK" only while a name is selected.
#include "transport/ui/account_selection_dialog.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "support/app_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

// Builds the dialog over account files of different content and checks that Chosen() follows the
// selection. The accounts must be written before the dialog is built, since the list is checked
// right after construction. List() and OkButton() give the tests the real widgets, so a selection
// changed there has to reach both the button and Chosen().
class AccountSelectionDialogTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    testing::EnsureQtApplication();
  }
};

TEST_F(AccountSelectionDialogTest, ListsAccountsInFileOrderWithTheFirstChosen) {
  IniFile accounts(AppLocations().accounts_file);
  // "Zeta" is written before "Alpha" so that file order and alphabetical order differ; a sorted
  // list would fail.
  accounts.WriteString("Zeta", "Email", "z@example.org");
  accounts.WriteString("Alpha", "Email", "a@example.org");
  AccountSelectionDialog dialog;
  ASSERT_EQ(dialog.List()->count(), 2);
  EXPECT_EQ(dialog.List()->item(0)->text(), "Zeta");
  EXPECT_EQ(dialog.Chosen(), "Zeta");
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  dialog.List()->setCurrentRow(1);
  EXPECT_EQ(dialog.Chosen(), "Alpha");
  // Qt keeps the current row when the selection is cleared, so Chosen() must look at the selection
  // and not at the current row.
  dialog.List()->clearSelection();
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  EXPECT_EQ(dialog.Chosen(), std::nullopt);
}

TEST_F(AccountSelectionDialogTest, OlderWindows1252NameShowsItsLettersAndIsChosenByItsStoredName) {
  IniFile(AppLocations().accounts_file).WriteString("B\xFCro", "Email", "buero@example.org");
  AccountSelectionDialog dialog;
  ASSERT_EQ(dialog.List()->count(), 1);
  EXPECT_EQ(dialog.List()->item(0)->text(), QString::fromUtf8(u8"Büro"));
  // The name comes back with its single byte FC, the key under which the account is stored, and
  // not as the UTF-8 text of the row.
  EXPECT_EQ(dialog.Chosen(), "B\xFCro");
}

TEST_F(AccountSelectionDialogTest, NoAccountsLeavesNothingToChoose) {
  AccountSelectionDialog dialog;
  EXPECT_EQ(dialog.List()->count(), 0);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
}

}  // namespace
}  // namespace tw
