// The "Redirect email" dialog driven offscreen on a real mail folder: its
// texts, the buttons that follow the address field, "..." appending what
// "Browse contacts" returns, and what each closing button leaves in Unsent.
#include "compose/ui/redirect_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

#include "addressbook/contact_groups.h"
#include "addressbook/ui/browse_contacts_dialog.h"
#include "app/ui/stored_text.h"
#include "compose/composition_record.h"
#include "rules/mailbox_paths.h"
#include "store/store_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

using Keys = std::vector<std::string>;

// Drives modal windows from inside their own event loops. A modal call blocks its caller, so each
// test first queues its clicks through WhenShown and then makes the call that opens the window.
// SetUp provides an account, one contact and an Inbox holding one message, which are all the
// dialogs work on. The last test goes through RedirectWithDialog and judges the result by the keys
// found in the Unsent mailbox.
class RedirectDialogTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    testing::EnsureQtApplication();
    IniFile accounts(AppLocations().accounts_file);
    accounts.WriteString("Home", "Name", "Alice");
    accounts.WriteString("Home", "Email", "alice@home.example.org");
    CreateDirectories(AppLocations().contacts_folder);
    // The contact has to be on disk before LoadContactGroups runs, or the chooser would have no
    // row to pick.
    testing::WriteTestFile(AppLocations().contacts_file, "[Ann]\r\nEmail=ann@example.org\r\n");
    LoadContactGroups();
    inbox_ = mail_root_ + kInboxMailbox;
    Seed(inbox_, {"TW35Msg_1"});
  }
  void TearDown() override {
    // The loaded groups are not held by the fixture object, so they are emptied here to keep Ann
    // out of later tests.
    SetContactGroupsForTesting({});
    StoreFixture::TearDown();
  }

  // Runs `drive` on the modal window once it is shown.
  template <typename Window>
  static void WhenShown(std::function<void(Window&)> drive) {
    // A zero timer fires only once an event loop runs, which here is the loop of the modal window
    // opened next. `drive` is captured by copy because WhenShown has returned by then.
    QTimer::singleShot(0, [drive] {
      auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
      ASSERT_NE(window, nullptr);
      drive(*window);
    });
  }

  static void ChooseFirstContact(BrowseContactsDialog& browse) {
    browse.UpperList()->setCurrentItem(browse.UpperList()->topLevelItem(0));
    // Whether setCurrentItem also selects depends on the list's selection mode, so the row is
    // selected explicitly before AddSelected.
    browse.UpperList()->topLevelItem(0)->setSelected(true);
    browse.AddSelected();
    browse.OkButton()->click();
  }

  std::string inbox_;
};

TEST_F(RedirectDialogTest, ShowsItsTextsAndSendsOnlyWithAnAddress) {
  TfrmRedirectEmail dialog;
  EXPECT_EQ(dialog.windowTitle(), "Redirect email");
  QStringList labels;
  for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains("Redirect email to another address"));
  EXPECT_TRUE(labels.contains("Enter the email where the email will be resent preserving all its fields."));
  EXPECT_EQ(dialog.BrowseButton()->text(), "...");
  EXPECT_EQ(dialog.PutInUnsentButton()->text(), "Put in Unsent");
  EXPECT_EQ(dialog.SendNowButton()->text(), "&Send Now");
  EXPECT_EQ(dialog.CancelButton()->text(), "&Cancel");

  auto enabled = [&] {
    return std::pair(dialog.PutInUnsentButton()->isEnabled(), dialog.SendNowButton()->isEnabled());
  };
  EXPECT_EQ(enabled(), std::pair(false, false));
  // One letter is enough: the buttons ask for a non-empty field, not a well-formed address.
  dialog.AddressField()->setText("e");
  EXPECT_EQ(enabled(), std::pair(true, true));
  dialog.AddressField()->clear();
  EXPECT_EQ(enabled(), std::pair(false, false));
}

TEST_F(RedirectDialogTest, BrowseContactsAppendsAfterAComma) {
  TfrmRedirectEmail dialog;
  for (const char* typed : {"", "bob@example.org"}) {
    dialog.AddressField()->setText(typed);
    WhenShown<BrowseContactsDialog>(ChooseFirstContact);
    dialog.BrowseButton()->click();
    EXPECT_EQ(dialog.Addresses(), std::string(typed) + (*typed ? "," : "") + "ann@example.org");
  }
  // A chooser closed with nothing chosen leaves the field as it was.
  WhenShown<BrowseContactsDialog>([](BrowseContactsDialog& browse) { browse.reject(); });
  dialog.BrowseButton()->click();
  EXPECT_EQ(dialog.Addresses(), "bob@example.org,ann@example.org");
}

TEST_F(RedirectDialogTest, EachButtonLeavesUnsentAsItSays) {
  struct Case {
    const char* name;
    std::function<QPushButton*(TfrmRedirectEmail&)> button;
    // Keys in Unsent after this case, as a running total: the mailbox is not emptied in between,
    // so the order of the cases matters.
    size_t stored;
  };
  const Case cases[] = {
      {"cancel", [](TfrmRedirectEmail& d) { return d.CancelButton(); }, 0},
      {"put in unsent", [](TfrmRedirectEmail& d) { return d.PutInUnsentButton(); }, 1},
      // Without send tasks the copy waits in Unsent like "Put in Unsent".
      {"send now", [](TfrmRedirectEmail& d) { return d.SendNowButton(); }, 2},
  };
  for (const Case& each : cases) {
    std::optional<RedirectAction> chosen;
    // Capturing by reference works because the callback runs before RedirectWithDialog returns.
    // The choice is copied out there, while the dialog is at hand.
    WhenShown<TfrmRedirectEmail>([&](TfrmRedirectEmail& dialog) {
      dialog.AddressField()->setText("erin@example.org");
      each.button(dialog)->click();
      chosen = dialog.Chosen();
    });
    RedirectWithDialog(data_, nullptr, inbox_, "TW35Msg_1", nullptr);
    EXPECT_EQ(KeysInFile(UnsentMailboxPath()).size(), each.stored) << each.name;
    // Cancel comes first, so a total above zero marks exactly the two cases that must report a
    // choice.
    EXPECT_EQ(chosen.has_value(), each.stored > 0) << each.name;
  }
  TQDB* unsent = nullptr;
  cTW3Message copy;
  ASSERT_TRUE(data_.OpenMailbox(UnsentMailboxPath(), "test", unsent));
  ASSERT_TRUE(data_.FetchMessage(*unsent, "", 0, true, copy));
  data_.ReleaseMailbox(unsent);
  // The recipient is the typed address, while the subject is still that of the seeded message.
  EXPECT_EQ(copy.SendTo, "erin@example.org");
  EXPECT_EQ(copy.Subject, "seed TW35Msg_1");
  EXPECT_TRUE(errors_.errors.empty());
}

}  // namespace
}  // namespace tw
