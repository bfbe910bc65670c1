// The main window's "Import..." and "Export...": the choosing window, a run
// through the core with its progress window, Cancel in the middle, and what
// the tree and the list show afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "mainwindow/ui/main_window_fixture.h"
#include "mainwindow/ui/mail_transfer_dialog.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Imports and exports mbox files through the main window and checks the counts, the closing
// message box, the tree and the list. SmallMbox makes the source text, and SetUp stores five
// messages of it as Archive.mbox. A request is either filled in through MailTransferDialog or
// built in the test, then given to RunMailImport or RunMailExport. SmallMbox marks only its first
// message as read, so a mailbox imported from it has one unread message fewer than it has
// messages.
std::string SmallMbox(int count) {
  std::string mbox;
  for (int i = 1; i <= count; ++i) {
    std::string n = std::to_string(i);
    mbox += "From ann@example.org Mon Jan  5 10:00:0" + n + " 2015\n"
            "From: Ann <ann@example.org>\nTo: bob@example.org\nSubject: Imported " + n +
            "\nDate: Mon, 5 Jan 2015 10:00:0" + n + " +0000\nMessage-ID: <m" + n + "@example.org>\n" +
            (i == 1 ? "Status: RO\n" : "") + "\nBody " + n + "\n\n";
  }
  return mbox;
}

class MainWindowMailFilesTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    IniFile options = OptionsFile();
    options.WriteString("Locations", "Attachments", home_.Path() + "/Attachments/");
    // Needed after the write, so that the locations in use take up the new attachments folder
    // inside the test's home.
    ReloadLocations();
    mbox_ = home_.Path() + "/outside/Archive.mbox";
    CreateDirectories(home_.Path() + "/outside");
    testing::WriteTestFile(mbox_, SmallMbox(5));
  }
  std::vector<std::string> RowSubjects() const {
    std::vector<std::string> subjects;
    for (int row = 0; row < window_->ListModel()->RowCount(); ++row)
      subjects.push_back(window_->ListModel()->Row(row).subject);
    return subjects;
  }
  std::string mbox_;
};

TEST_F(MainWindowMailFilesTest, AnImportChosenInTheWindowLandsInTheSelectedMailboxAndTheListShowsIt) {
  SeedMessages(Mailbox("Inbox"), std::vector<testing::SeedMessage>{});
  OpenWindow();
  Select(Mailbox("Inbox"));
  MailTransferDialog dialog(TransferKind::kImport, *window_->FolderModel(), window_->SelectedNode(), window_.get());
  EXPECT_FALSE(dialog.OkButton()->isEnabled());  // no source yet
  dialog.PathEdit()->setText(QString::fromStdString(mbox_));
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  EXPECT_EQ(dialog.NodeLabel()->text(), QStringLiteral("Tidewing Mail/Inbox"));
  // The dialog is never run modally: accept makes its checks at once, and the result and the
  // request can be read straight after.
  dialog.accept();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  MailTransferRequest request = dialog.Request();
  EXPECT_EQ(request.mailbox, Mailbox("Inbox"));

  TransferCounts counts = window_->RunMailImport(request);
  EXPECT_EQ(counts.transferred, 5);
  EXPECT_THAT(RowSubjects(), UnorderedElementsAre("Imported 1", "Imported 2", "Imported 3", "Imported 4",
                                                  "Imported 5"));
  EXPECT_EQ(Unread(Mailbox("Inbox")), 4);  // the first was read in its file
  EXPECT_THAT(prompt_.boxes, ElementsAre("Import: Import finished: 5 messages imported, 0 skipped."));
  EXPECT_EQ(window_->findChild<QProgressDialog*>(), nullptr);  // gone with the run
}

TEST_F(MainWindowMailFilesTest, CancelInTheMiddleKeepsWhatWasImportedAndSaysSo) {
  OpenWindow();
  Select(Mailbox("Inbox"));
  // The progress window lets events run after the first message.
  QTimer::singleShot(0, window_.get(), [this] {
    // The zero timer fires the first time the import lets events run. The progress window exists
    // only during the run, so it is looked up among the main window's children at that moment.
    if (auto* progress = window_->findChild<QProgressDialog*>()) progress->cancel();
  });
  TransferCounts counts = window_->RunMailImport({MailFileFormat::kMbox, mbox_, Mailbox("Inbox")});
  EXPECT_TRUE(counts.cancelled);
  EXPECT_EQ(counts.transferred, 1);
  // The list shows the message kept from the cancelled run without the mailbox being selected
  // again.
  EXPECT_THAT(RowSubjects(), ElementsAre("Imported 1"));
  ASSERT_EQ(prompt_.boxes.size(), 1u);
  EXPECT_EQ(prompt_.boxes[0],
            "Import: Import cancelled: 1 message imported, 0 skipped. The messages imported before the cancel were "
            "kept.");

  // Running it again brings the rest and adds the first one only once.
  prompt_.boxes.clear();
  counts = window_->RunMailImport({MailFileFormat::kMbox, mbox_, Mailbox("Inbox")});
  EXPECT_EQ(counts.transferred, 4);
  // Four new messages and one skipped make up the five in the file.
  EXPECT_EQ(counts.skipped, 1);
  EXPECT_EQ(RowSubjects().size(), 5u);
}

TEST_F(MainWindowMailFilesTest, AFolderImportRebuildsTheTreeWithItsMailboxesAndTheirUnreadMarks) {
  SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "Unread before", false}});
  // The source tree has Work with three messages, Announce with two in the subfolder Lists.sbd,
  // and an index file that must be neither imported nor counted as failed.
  std::string tree = home_.Path() + "/outside/tree/";
  CreateDirectories(tree + "Lists.sbd");
  testing::WriteTestFile(tree + "Work", SmallMbox(3));
  testing::WriteTestFile(tree + "Lists.sbd/Announce", SmallMbox(2));
  testing::WriteTestFile(tree + "Work.msf", "an index, not mail");
  OpenWindow();
  Select(Mailbox("Inbox"));
  ASSERT_EQ(Unread(Mailbox("Inbox")), 1);

  // Here the source is a folder and the target is the mail root, not a single mailbox.
  TransferCounts counts = window_->RunMailImport({MailFileFormat::kMbox, tree, mail_root_});
  EXPECT_EQ(counts.transferred, 5);
  EXPECT_EQ(counts.failed, 0);
  // Each file's first message was read: three leave 2 unread in Work, two leave 1 in Announce,
  // whose folder Lists.sbd becomes Lists.FLD.
  EXPECT_EQ(Unread(Mailbox("Work")), 2);
  EXPECT_EQ(Unread(mail_root_ + "Lists.FLD/Announce.twm"), 1);
  EXPECT_EQ(Unread(Mailbox("Inbox")), 1);  // kept across the rebuild
  // The node is looked up again after the rebuild, so the selection must be on the new tree's
  // Inbox.
  EXPECT_EQ(window_->SelectedNode(), Node(Mailbox("Inbox")));
  EXPECT_EQ(RowSubjects(), std::vector<std::string>{"Unread before"});
}

TEST_F(MainWindowMailFilesTest, ExportWritesTheSelectedMailboxAndARefusedRequestTouchesNothing) {
  SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "First", true}, {"TW35Msg_2", "Second", false, 2}});
  OpenWindow();
  Select(Mailbox("Inbox"));
  std::string target = home_.Path() + "/outside/Inbox.mbox";

  MailTransferDialog dialog(TransferKind::kExport, *window_->FolderModel(), window_->SelectedNode(), window_.get());
  // The export target is an existing file, so accept must leave the dialog unaccepted and explain
  // why in one box.
  dialog.PathEdit()->setText(QString::fromStdString(mbox_));  // already there
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(prompt_.boxes.size(), 1u);
  EXPECT_THAT(prompt_.boxes[0], ::testing::HasSubstr("already exists: choose a new name."));
  // SmallMbox gives the same text each time, so comparing with a fresh copy shows that the file
  // was not touched.
  EXPECT_EQ(testing::ReadTestFile(mbox_), SmallMbox(5));

  // Drops the refusal's box, so that the export's message is the only one below.
  prompt_.boxes.clear();
  TransferCounts counts = window_->RunMailExport({MailFileFormat::kMbox, target, Mailbox("Inbox")});
  EXPECT_EQ(counts.transferred, 2);
  EXPECT_THAT(prompt_.boxes, ElementsAre("Export: Export finished: 2 messages exported."));
  std::string written = testing::ReadTestFile(target);
  EXPECT_NE(written.find("Subject: First"), std::string::npos);
  EXPECT_NE(written.find("Subject: Second"), std::string::npos);
}

}  // namespace
}  // namespace tw
