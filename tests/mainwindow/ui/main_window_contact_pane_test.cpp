// The main window's contact pane and address book commands.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ui/stored_text.h"
#include "addressbook/contact_groups.h"
#include "addressbook/contact_store.h"
#include "addressbook/mail_composer.h"
#include "addressbook/ui/address_book_window.h"
#include "addressbook/ui/new_contact_dialog.h"
#include "mainwindow/ui/main_window_fixture.h"
#include "mainwindow/ui/contact_pane.h"
#include "app/ui/qt_user_prompt.h"
#include "mainwindow/ui/incoming_rule_editor.h"

namespace tw::testing {
namespace {

using ::testing::ElementsAre;

// Runs the contact pane, the address book commands and the tray's contact menu against contact
// files and options the tests write themselves. A test usually writes its groups, messages and
// remembered group first and then opens the window, because the pane fills itself from them on
// opening. Commands that would start a message end in this recording composer, so a test can read
// the address they passed on without a composition window. The fixture installs it for the whole
// program and has to take it out again.
class Composer : public MailComposer {
 public:
  void ComposeNew(const ComposeRequest& request) override { requests.push_back(request); }
  std::vector<ComposeRequest> requests;
};

class ContactPaneTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    CreateDirectories(AppLocations().contacts_folder);
    // Only a pointer is handed over, and the composer is a member of the fixture; TearDown() has
    // to withdraw it before the fixture is destroyed.
    InstallMailComposer(&composer_);
  }
  void TearDown() override {
    if (TfrmAddressBook* book = TfrmAddressBook::Instance()) book->close();
    // Carries out the deletion that close() left pending, so that no address book survives into
    // the next test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    InstallMailComposer(nullptr);
    InstallIncomingRuleEditor(nullptr);
    MainWindowFixture::TearDown();
    // The group list is kept outside the fixture, so it is emptied here to keep one test's groups
    // from showing up in the next.
    SetContactGroupsForTesting({});
  }
  // The main group has a file of its own; another group is a file in the contacts folder, so
  // "Friends" becomes "Friends.mcg" there.
  std::string GroupPath(const std::string& name) const {
    return name == kMainGroupName ? AppLocations().contacts_file
                                  : WithTrailingSlash(AppLocations().contacts_folder) + name + ".mcg";
  }
  void WriteGroup(const std::string& name, const std::string& contents) {
    // A failed ASSERT leaves this helper only; the calling test is marked as failed but carries
    // on.
    ASSERT_TRUE(WriteFileAtomically(GroupPath(name), contents));
  }
  ContactPane* Pane() const { return window_->ContactPaneWidget(); }
  std::vector<std::string> PaneNames() const {
    std::vector<std::string> names;
    for (int row = 0; row < Pane()->ContactList()->count(); ++row)
      names.push_back(RecordText(Pane()->ContactList()->item(row)->text()));
    return names;
  }
  // Puts one message per sender into Inbox. Sender i gets the key "k" + i and the number 10 - i,
  // so three senders have k0, k1 and k2 with 10, 9 and 8.
  void SeedSenders(const std::vector<std::string>& froms) {
    std::vector<cTW3Message> messages;
    std::vector<std::string> keys;
    for (size_t i = 0; i < froms.size(); ++i) {
      cTW3Message message = Make({"k" + std::to_string(i), "Subject", false, static_cast<int>(10 - i)});
      message.From = froms[i];
      // The sender was replaced after Make() had filled the message, so the fields worked out from
      // it must be worked out again.
      DeriveFromParts(message);
      messages.push_back(message);
      keys.push_back("k" + std::to_string(i));
    }
    SeedMessages(Mailbox("Inbox"), messages, keys);
  }

  Composer composer_;
};

TEST_F(ContactPaneTest, OpensOnTheRememberedGroupOrOnContactsWhenItIsGone) {
  WriteGroup(kMainGroupName, "[Ann]\r\nEmail=ann@example.org\r\n");
  // The file lists zed before Cy and hides a third contact, so the expected {"Cy", "zed"} shows
  // that the pane sorts by name and leaves hidden contacts out.
  WriteGroup("Friends", "[zed]\r\nEmail=z@example.org\r\n[Cy]\r\n[Hidden]\r\nShowOnContactPane=0\r\n");
  struct Case {
    std::string remembered;
    std::string shown;
    std::vector<std::string> names;
  };
  // "friends" must find "Friends" whatever its case. "Gone" has no file, so the pane falls back to
  // the main group and shows Ann.
  for (const Case& c : std::vector<Case>{{"friends", "Friends", {"Cy", "zed"}}, {"Gone", "Contacts", {"Ann"}}}) {
    OptionsFile().WriteString("ContactPane", "LastSelectedGroup", c.remembered);
    OpenWindow();
    EXPECT_EQ(Pane()->ShownGroup(), c.shown) << c.remembered;
    EXPECT_EQ(PaneNames(), c.names) << c.remembered;
    // A remembered group that no longer exists must not be added to the box: it holds Contacts and
    // Friends in both cases.
    EXPECT_EQ(Pane()->GroupBox()->count(), 2);
  }
}

TEST_F(ContactPaneTest, ChoosingAGroupListsItAndClosingRemembersItAndTheHeight) {
  WriteGroup("Friends", "[Cy]\r\nEmail=cy@example.org\r\n");
  OpenWindow();
  EXPECT_TRUE(PaneNames().empty());
  // Index 0 is the main group, which has no contacts in this test; Friends follows it.
  Pane()->GroupBox()->setCurrentIndex(1);
  EXPECT_EQ(PaneNames(), (std::vector<std::string>{"Cy"}));
  window_->close();
  // Read only after the window is closed, since closing is what stores the group and the height.
  IniFile options = OptionsFile();
  EXPECT_EQ(options.ReadString("ContactPane", "LastSelectedGroup", ""), "Friends");
  EXPECT_GT(options.ReadInteger("Positions", "ContactPanePanelHeight", 0), 0);
}

TEST_F(ContactPaneTest, AddSenderWithOneRowOpensTheNewContactDialogForThePanesGroup) {
  SeedSenders({"Ann Smith <ann@example.org>"});
  WriteGroup("Friends", "");
  OptionsFile().WriteString("ContactPane", "LastSelectedGroup", "Friends");
  OpenWindow();
  window_->SelectInbox();
  SelectRows({0});
  EXPECT_EQ(window_->Action("addSender")->shortcut(), QKeySequence("Ctrl+B"));
  std::vector<std::string> prefilled;
  // The dialog is modal, so trigger() does not return until it is closed. The timer is set
  // beforehand and fires inside the dialog's own event loop, where it reads the fields and
  // accepts.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfrmNewContact*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    prefilled = {RecordText(dialog->NameField()->text()), RecordText(dialog->AddressField()->text()), dialog->ChosenGroup()};
    dialog->accept();
  });
  window_->Action("addSender")->trigger();
  EXPECT_THAT(prefilled, ElementsAre("Ann Smith", "ann@example.org", "Friends"));
  EXPECT_EQ(ReadGroupContact("Ann Smith", "Friends").Email, "ann@example.org");
  EXPECT_EQ(PaneNames(), (std::vector<std::string>{"Ann Smith"}));
}

TEST_F(ContactPaneTest, AddSenderWithSeveralRowsAddsEachSenderWithoutAWindow) {
  SeedSenders({"Ann Smith <ann@example.org>", "bob@example.net", "Ann Smith <other@example.org>"});
  OpenWindow();
  window_->SelectInbox();
  SelectRows({0, 1, 2});
  bool dialog_opened = false;
  // If a dialog did open, trigger() would wait for it forever; this closes it and notes that it
  // was there.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      dialog_opened = true;
      modal->close();
    }
  });
  window_->Action("addSender")->trigger();
  // With no dialog there was no event loop to fire the timer. It runs here, while the local
  // variables it refers to still exist.
  QApplication::processEvents();
  EXPECT_FALSE(dialog_opened);
  // The second Ann keeps the first one's record and gets a number.
  EXPECT_THAT(ContactNames(kMainGroupName), ElementsAre("Ann Smith", "bob@example.net", "Ann Smith (2)"));
  EXPECT_EQ(ReadGroupContact("Ann Smith", kMainGroupName).Email, "ann@example.org");
  EXPECT_EQ(PaneNames().size(), 3u);
}

TEST_F(ContactPaneTest, DeleteAndEnterOnTheContactListActOnContactsNotMessages) {
  SeedSenders({"Ann Smith <ann@example.org>", "bob@example.net"});
  WriteGroup(kMainGroupName, "[Ann]\r\nEmail=ann@example.org\r\n[Bob]\r\nEmail=bob@example.org\r\n");
  OpenWindow();
  window_->SelectInbox();
  SelectRows({0});
  // Counted beforehand, to show at the end that Delete removed a contact and left the messages
  // alone.
  size_t rows = RowKeys().size();
  QListWidget* list = Pane()->ContactList();
  // The same keys also have a meaning for messages, and a message row is selected; the focus
  // decides which list they act on.
  list->setFocus();
  list->setCurrentRow(0);
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_EQ(composer_.requests.size(), 1u);
  EXPECT_EQ(composer_.requests[0].to, "ann@example.org");
  // The answer has to be waiting before the key is pressed, because the question is asked while
  // the key is handled.
  prompt_.answers = {PromptAnswer::kYes};
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(prompt_.asked.back(), "Delete confirmation: Are you certain you wish to delete the selected contact(s)?");
  EXPECT_EQ(PaneNames(), (std::vector<std::string>{"Bob"}));
  EXPECT_THAT(ContactNames(kMainGroupName), ElementsAre("Bob"));
  EXPECT_EQ(RowKeys().size(), rows);
}

TEST_F(ContactPaneTest, SendMailWithSeveralContactsJoinsTheirAddresses) {
  WriteGroup(kMainGroupName, "[Ann]\r\nEmail=ann@example.org\r\n[Bob]\r\n[Cy]\r\nEmail=cy@example.org\r\n");
  OpenWindow();
  Pane()->ContactList()->selectAll();
  window_->Action("contactSendMail")->trigger();
  ASSERT_EQ(composer_.requests.size(), 1u);
  EXPECT_EQ(composer_.requests[0].to, "ann@example.org,,cy@example.org");
}

TEST_F(ContactPaneTest, RenamingInPlaceRenamesTheContactAndRefreshesTheAddressBook) {
  WriteGroup(kMainGroupName, "[Ann]\r\nEmail=ann@example.org\r\n");
  OpenWindow();
  // Opened before the rename, so the new name can reach it only through a refresh.
  TfrmAddressBook* book = TfrmAddressBook::Open();
  // Changing the item's text makes the list report a changed item, as finishing an edit in place
  // does.
  Pane()->ContactList()->item(0)->setText("Anna");
  EXPECT_THAT(ContactNames(kMainGroupName), ElementsAre("Anna"));
  ASSERT_EQ(book->ContactList()->topLevelItemCount(), 1);
  EXPECT_EQ(book->ContactList()->topLevelItem(0)->text(0), "Anna");
}

TEST_F(ContactPaneTest, AddressBookCommandShowsTheOneWindow) {
  OpenWindow();
  EXPECT_EQ(window_->Action("addressBook")->shortcut(), QKeySequence("Ctrl+Shift+B"));
  window_->Action("addressBook")->trigger();
  TfrmAddressBook* first = TfrmAddressBook::Instance();
  ASSERT_NE(first, nullptr);
  // A different command for the same window, so both have to arrive at the one instance.
  window_->Action("paneOpenAddressBook")->trigger();
  EXPECT_EQ(TfrmAddressBook::Instance(), first);
  // The main window's closing takes the address book with it.
  window_->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TfrmAddressBook::Instance(), nullptr);
}

TEST_F(ContactPaneTest, TrayContactsListTheMainGroupOrSayThereAreNone) {
  OpenWindow();
  QMenu* menu = window_->ContactsMenu();
  window_->FillContactsMenu(menu);
  QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), "&Open the address book");
  EXPECT_EQ(items[2]->text(), "No contacts present");
  EXPECT_FALSE(items[2]->isEnabled());

  // The contacts change between two fills of the same menu, so the menu has to be emptied and read
  // afresh: the count stays at 3 and the "none" entry gives way to the contact.
  WriteGroup(kMainGroupName, "[Tom & Jerry]\r\nEmail=tj@example.org\r\nUseAccount=Home\r\n");
  window_->FillContactsMenu(menu);
  items = menu->actions();
  ASSERT_EQ(items.size(), 3);
  // Qt takes a single ampersand in a menu text as the mark of a shortcut letter, so the one in the
  // name is doubled to be shown.
  EXPECT_EQ(items[2]->text(), "Tom && Jerry");
  items[2]->trigger();
  ASSERT_EQ(composer_.requests.size(), 1u);
  EXPECT_EQ(composer_.requests[0], (ComposeRequest{"tj@example.org", "", ""}));
}

TEST_F(ContactPaneTest, IncomingRuleFromAContactGivesItsAddressAsAuthor) {
  WriteGroup(kMainGroupName, "[Ann]\r\nEmail=ann@example.org\r\n");
  OpenWindow();
  window_->Action("contactIncomingRule")->trigger();
  EXPECT_EQ(errors_.errors, (std::vector<std::string>{kRuleEditorUnavailableText}));
  CriteriaExamples given;
  // The editor writes into a local variable of this test. TearDown() uninstalls it, so it cannot
  // be called once that variable is gone.
  InstallIncomingRuleEditor([&given](QWidget*, const CriteriaExamples& examples) { given = examples; });
  window_->Action("contactIncomingRule")->trigger();
  EXPECT_EQ(given, CriteriaExamplesFromContact("ann@example.org"));
}

TEST_F(ContactPaneTest, HidingThePaneIsRemembered) {
  OpenWindow();
  window_->Action("hideContactPane")->trigger();
  EXPECT_FALSE(Pane()->isVisible());
  EXPECT_FALSE(window_->Action("contactPane")->isChecked());
  // The default is true, so a false result proves that the setting was written.
  EXPECT_FALSE(OptionsFile().ReadBool("MainWndVisibility", "ContactPane", true));
  // A second window has to start from the stored setting, not from the state of the first.
  OpenWindow();
  EXPECT_FALSE(Pane()->isVisible());
}

}  // namespace
}  // namespace tw::testing
