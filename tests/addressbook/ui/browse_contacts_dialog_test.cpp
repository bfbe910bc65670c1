/*
 * Exercises the dialog for picking contacts. The upper list shows the chosen group, the lower one
 * collects what was added, and the addresses of the lower list are the result, joined by commas.
 * Adding takes rows out of the upper list only until the group is shown again, and the pane sizes
 * are kept in the options file between openings.
 */
#include "addressbook/ui/browse_contacts_dialog.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "addressbook/ui/address_book_ui_fixture.h"
#include "app/options.h"

namespace tw::testing {
namespace {

class BrowseContactsTest : public AddressBookUiFixture {
 protected:
  void SetUp() override {
    AddressBookUiFixture::SetUp();
    // Ann's key is written "email" in small letters and her address must still be found. Her
    // section comes after bob's, so the order shown has to come from sorting.
    WriteGroups({{kMainGroupName, "[bob]\r\nEmail=bob@example.org\r\n[Ann]\r\nemail=ann@example.org\r\n"},
                 {"Friends", "[Cy]\r\nEmail=cy@example.org\r\n"}});
  }
  static std::vector<std::string> Names(QTreeWidget* list) {
    std::vector<std::string> names;
    for (int row = 0; row < list->topLevelItemCount(); ++row) names.push_back(FromQt(list->topLevelItem(row)->text(0)));
    return names;
  }
  static void ChooseGroup(BrowseContactsDialog& dialog, int index) {
    dialog.GroupTree()->setCurrentItem(dialog.GroupTree()->topLevelItem(index));
  }
  static void SelectUpper(BrowseContactsDialog& dialog, int row) {
    dialog.UpperList()->clearSelection();
    dialog.UpperList()->setCurrentItem(dialog.UpperList()->topLevelItem(row));
    dialog.UpperList()->topLevelItem(row)->setSelected(true);
  }
};

TEST_F(BrowseContactsTest, OpensOnTheFirstGroupSortedWithNothingChosen) {
  BrowseContactsDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Browse contacts");
  EXPECT_EQ(Names(dialog.UpperList()), (std::vector<std::string>{"Ann", "bob"}));
  EXPECT_EQ(dialog.UpperList()->topLevelItem(0)->text(1), "ann@example.org");
  EXPECT_TRUE(dialog.AddButton()->isEnabled());
  // OK needs at least one row in the lower list, which starts empty.
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
}

TEST_F(BrowseContactsTest, AContactAddedTwiceIsListedAndReturnedTwice) {
  BrowseContactsDialog dialog;
  SelectUpper(dialog, 0);
  dialog.AddSelected();
  EXPECT_EQ(Names(dialog.UpperList()), (std::vector<std::string>{"bob"}));
  ChooseGroup(dialog, 1);
  dialog.AddAll();
  // Friends holds only Cy, so adding all empties the upper list and leaves nothing to add.
  EXPECT_FALSE(dialog.AddButton()->isEnabled());
  // Coming back fills the list from the group again, Ann included, which is how she can be added a
  // second time.
  ChooseGroup(dialog, 0);
  SelectUpper(dialog, 0);
  dialog.AddSelected();
  EXPECT_EQ(Names(dialog.LowerList()), (std::vector<std::string>{"Ann", "Cy", "Ann"}));
  // The row added last becomes the current one.
  EXPECT_EQ(dialog.LowerList()->currentItem(), dialog.LowerList()->topLevelItem(2));
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  EXPECT_EQ(dialog.ChosenAddresses(), "ann@example.org,cy@example.org,ann@example.org");
}

TEST_F(BrowseContactsTest, RemovedRowsDoNotGoBack) {
  BrowseContactsDialog dialog;
  dialog.AddAll();
  dialog.LowerList()->clearSelection();
  dialog.LowerList()->topLevelItem(0)->setSelected(true);
  dialog.RemoveSelected();
  EXPECT_EQ(Names(dialog.LowerList()), (std::vector<std::string>{"bob"}));
  // Both rows had been added and one was removed, yet the upper list stays empty.
  EXPECT_TRUE(Names(dialog.UpperList()).empty());
  dialog.RemoveAll();
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  EXPECT_EQ(dialog.ChosenAddresses(), "");
}

TEST_F(BrowseContactsTest, ItsSizesAreWrittenWhenItClosesAndReadNextTime) {
  {
    BrowseContactsDialog dialog;
    dialog.resize(700, 500);
    // Cancelling saves the sizes too, not only OK.
    dialog.reject();
  }
  IniFile options = OptionsFile();
  EXPECT_EQ(options.ReadInteger("BrowseContacts", "Width", 0), 700);
  EXPECT_EQ(options.ReadInteger("BrowseContacts", "Height", 0), 500);
  EXPECT_TRUE(options.ValueExists("BrowseContacts", "LeftPaneWidth"));
  EXPECT_TRUE(options.ValueExists("BrowseContacts", "TopPaneHeight"));
  BrowseContactsDialog again;
  EXPECT_EQ(again.width(), 700);
}

}  // namespace
}  // namespace tw::testing
