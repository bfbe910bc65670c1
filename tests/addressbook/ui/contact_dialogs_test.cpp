// The "New contact", "Add contact group" and "Contact properties" dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "addressbook/contact_store.h"
#include "addressbook/ui/add_group_dialog.h"
#include "addressbook/ui/address_book_ui_fixture.h"
#include "addressbook/ui/contact_properties_dialog.h"
#include "addressbook/ui/new_contact_dialog.h"

namespace tw::testing {
namespace {

using ContactDialogsTest = AddressBookUiFixture;

TEST_F(ContactDialogsTest, NewContactGoesToTheChosenGroupAndRefusesABrokenName) {
  WriteGroups({{"Friends", ""}});
  // The group is given in small letters and still finds "Friends". The name is empty, so OK starts
  // disabled.
  TfrmNewContact dialog("friends", "ann@example.org", "", nullptr);
  EXPECT_EQ(dialog.ChosenGroup(), "Friends");
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  dialog.NameField()->setText("[Ann");
  // OK only asks for some text; whether the name can head a section is checked on accept.
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  dialog.accept();
  // Rejected is also the result of a dialog that has not finished, so this shows that accept did
  // not go through.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(errors_.errors.size(), 1u);
  EXPECT_TRUE(ContactNames("Friends").empty());
  dialog.NameField()->setText("Ann");
  // The same dialog can be accepted after the name is corrected, and the address given at the
  // start is still used.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ReadGroupContact("Ann", "Friends").Email, "ann@example.org");
}

TEST_F(ContactDialogsTest, NewContactForAnUnknownGroupOffersTheFirst) {
  // No group is called "Gone", so the first one is offered. The name given fills the field, which
  // enables OK at once.
  TfrmNewContact dialog("Gone", "", "Bob", nullptr);
  EXPECT_EQ(dialog.ChosenGroup(), kMainGroupName);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

TEST_F(ContactDialogsTest, AddGroupRefusesNamesThatCannotBeFiles) {
  // ".." names the parent folder and "a/b" holds a path separator, so neither can be the name of a
  // group's file.
  for (const char* name : {"..", "a/b"}) {
    AddGroupDialog dialog;
    dialog.NameField()->setText(name);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << name;
  }
  EXPECT_EQ(errors_.errors.size(), 2u);
  AddGroupDialog dialog;
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  dialog.NameField()->setText("Friends");
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ContactDialogsTest, PropertiesShowEveryFieldAndOkWritesThemBack) {
  WriteGroups({{kMainGroupName,
                "[Ann]\r\nEmail=ann@example.org\r\nHomePhone=111\r\nWorkPhone=222\r\nGender=2\r\n"
                "Notes=one#13#10two#13#10\r\nShowOnContactPane=0\r\n"}});
  // The accounts are written before the dialog opens, as its account box lists them: two sections,
  // two entries.
  ASSERT_TRUE(WriteFileAtomically(AppLocations().accounts_file, "[Home]\r\n[Work]\r\n"));
  ContactPropertiesDialog dialog("Ann", kMainGroupName);
  EXPECT_EQ(dialog.windowTitle(), "Ann - Contact properties");
  EXPECT_TRUE(dialog.Field("FullName")->isReadOnly());
  EXPECT_EQ(dialog.Field("HomePhone")->text(), "111");
  EXPECT_EQ(dialog.Field("WorkPhone")->text(), "222");
  EXPECT_EQ(dialog.GenderBox()->currentText(), "Female");
  // The stored codes decode to CRLF, while the text field gives its lines back with a plain LF.
  EXPECT_EQ(dialog.NotesField()->toPlainText(), "one\ntwo\n");
  EXPECT_FALSE(dialog.ShowInPaneBox()->isChecked());
  EXPECT_EQ(dialog.AccountBox()->count(), 2);
  EXPECT_TRUE(dialog.SendMailButton()->isEnabled());
  // Ann has no secondary address or home page, so those two buttons start disabled.
  EXPECT_FALSE(dialog.SendSecondaryButton()->isEnabled());
  EXPECT_FALSE(dialog.VisitHomePageButton()->isEnabled());
  dialog.Field("HomePage")->setText("example.org");
  // The button follows the field while it is edited, before anything is saved.
  EXPECT_TRUE(dialog.VisitHomePageButton()->isEnabled());

  dialog.Field("workPager")->setText("333");
  dialog.NotesField()->setPlainText("three\n");
  dialog.AccountBox()->setCurrentText("Work");
  dialog.accept();
  cContact saved = ReadGroupContact("Ann", kMainGroupName);
  EXPECT_EQ(saved.workPager, "333");
  // A field that was not touched must survive the save, since OK writes the whole record.
  EXPECT_EQ(saved.HomePhone, "111");
  // The field's LF goes back to CRLF in the record.
  EXPECT_EQ(saved.Notes, "three\r\n");
  EXPECT_EQ(saved.UseAccount, "Work");
  EXPECT_EQ(saved.HomePage, "example.org");
  EXPECT_EQ(saved.Gender, 2);
  EXPECT_FALSE(saved.ShowOnContactPane);
}

TEST_F(ContactDialogsTest, PropertiesCancelWritesNothing) {
  WriteGroups({{kMainGroupName, "[Ann]\r\nEmail=ann@example.org\r\n"}});
  // The whole file is compared as text, so even a rewrite with other spacing or added keys would
  // fail.
  std::string before = ReadGroup(kMainGroupName);
  ContactPropertiesDialog dialog("Ann", kMainGroupName);
  dialog.Field("NickName")->setText("Annie");
  dialog.reject();
  EXPECT_EQ(ReadGroup(kMainGroupName), before);
}

}  // namespace
}  // namespace tw::testing
