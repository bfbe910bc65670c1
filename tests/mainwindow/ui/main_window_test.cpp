// The main window driven as a user would, on real mailbox files.
#include "mainwindow/ui/main_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QTimer>

#include "app/options_listeners.h"
#include "app/ui/options_window.h"
#include "mainwindow/ui/main_window_fixture.h"
#include "mainwindow/ui/browse_folder_dialog.h"
#include "mainwindow/ui/folder_tree_model.h"
#include "mainwindow/ui/folder_tree_view.h"
#include "mainwindow/ui/message_view.h"
#include "app/ui/name_prompt_dialog.h"
#include "platform/system_shell.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Points the desktop opener at a command that does nothing, so that no test
// here starts the user's real browser or file manager.
class HarmlessDesktopOpener {
 public:
  // SetDesktopOpener returns the setting it replaces, which is kept for the destructor. "true" is
  // the Unix command that exits with success at once and ignores its arguments.
  HarmlessDesktopOpener() : previous_(SetDesktopOpener("true")) {}
  // Puts the earlier opener back, so the change does not reach tests outside this fixture.
  ~HarmlessDesktopOpener() { SetDesktopOpener(previous_); }

 private:
  std::string previous_;
};

// Seeds mailbox files and options, opens the window on them and then compares what should agree:
// the rows of the list, the unread mark of the folder, the counts in the status bar and the files
// on disk.
class MainWindowTest : public testing::MainWindowFixture {
 protected:
  // As a member it is in place before SetUp() runs and is undone only after TearDown().
  HarmlessDesktopOpener opener_;

  // Five messages in the Inbox, newest first in the list: 5 4 3 2 1.
  void SeedInbox() {
    SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "one", true, 1},
                            {"TW35Msg_2", "two", false, 2},
                            {"TW35Msg_3", "three", false, 3},
                            {"TW35Msg_4", "four", true, 4},
                            {"TW35Msg_5", "five", false, 5}});
  }
  // The text starts with a space, which the expected strings must repeat.
  QString Counts() const { return window_->StatusPanel(4)->text(); }
};

// Three of the five seeded messages are unread: two, three and five. Selecting the root afterwards
// has to undo everything that listing the mailbox did, including the open mailbox itself.
TEST_F(MainWindowTest, ListingTheInboxShowsItsRowsNewestFirstWithCaptionCountsAndBoldUnread) {
  SeedInbox();
  OpenWindow();
  window_->SelectInbox();
  EXPECT_THAT(RowKeys(), ElementsAre("TW35Msg_5", "TW35Msg_4", "TW35Msg_3", "TW35Msg_2", "TW35Msg_1"));
  EXPECT_EQ(window_->windowTitle(), "Corvane Tidewing v3.57 - [Inbox]");
  EXPECT_EQ(Counts(), " A total of 5 messages, 3 unread.");
  EXPECT_EQ(Unread(Mailbox("Inbox")), 3);
  // The first row is focused and shown.
  EXPECT_EQ(window_->FocusedKey(), "TW35Msg_5");
  EXPECT_EQ(window_->SubjectValue()->text(), "five");
  EXPECT_EQ(window_->FromValue()->text(), "Ann Smith");
  EXPECT_EQ(window_->ToValue()->text(), "bob@example.org");
  MessageListModel* model = window_->ListModel();
  // Row 0 is "five", which is unread, and row 1 is "four", which is read, so both font cases are
  // covered.
  EXPECT_TRUE(model->data(model->index(0, 0), Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(model->data(model->index(1, 0), Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(window_->Action("deleteMessage")->isEnabled());

  // A folder or the root closes the mailbox and gives the plain title back.
  window_->SelectNode(window_->Tree().Root());
  EXPECT_EQ(window_->windowTitle(), "Corvane Tidewing v3.57");
  EXPECT_EQ(model->RowCount(), 0);
  EXPECT_EQ(window_data_->CurrentMailbox(), nullptr);
  EXPECT_FALSE(window_->Action("deleteMessage")->isEnabled());
}

// Two of the three moved messages are unread, so the Inbox mark goes from 3 to 1 and that of Trash
// from 0 to 2.
TEST_F(MainWindowTest, DeleteMovesThreeSelectedMessagesToTrashWithTheirUnreadMarks) {
  SeedInbox();
  OpenWindow();
  window_->SelectInbox();
  // Rows 1-3: four (read), three (unread), two (unread).
  SelectRows({1, 2, 3});
  window_->DeleteSelected();
  EXPECT_THAT(RowKeys(), ElementsAre("TW35Msg_5", "TW35Msg_1"));
  EXPECT_EQ(window_->FocusedKey(), "TW35Msg_1");  // the row that took the first one's place
  EXPECT_EQ(Unread(Mailbox("Inbox")), 1);
  EXPECT_EQ(Unread(Mailbox("Trash")), 2);
  EXPECT_EQ(Counts(), " A total of 2 messages, 1 unread.");
  EXPECT_THAT(errors_.errors, IsEmpty());

  // Listing Trash afresh checks that the mark set during the move agrees with the messages stored
  // there.
  Select(Mailbox("Trash"));
  EXPECT_THAT(RowKeys(), ElementsAre("TW35Msg_4", "TW35Msg_3", "TW35Msg_2"));
  EXPECT_EQ(Unread(Mailbox("Trash")), 2);
}

// Deleting moves messages to Trash from elsewhere; inside Trash there is nowhere further to move
// them, so they have to leave the files altogether.
TEST_F(MainWindowTest, DeleteInTrashErasesForGood) {
  SeedMessages(Mailbox("Trash"), {{"TW35Msg_1", "old", false, 1}, {"TW35Msg_2", "older", true, 2}});
  OpenWindow();
  Select(Mailbox("Trash"));
  SelectRows({0, 1});
  window_->DeleteSelected();
  EXPECT_EQ(window_->ListModel()->RowCount(), 0);
  EXPECT_EQ(Unread(Mailbox("Trash")), 0);
  EXPECT_EQ(Counts(), " A total of 0 messages, 0 unread.");
  EXPECT_TRUE(window_->SubjectValue()->text().isEmpty());
  // The files are read only after the window has closed its mailboxes. The Inbox is checked as
  // well, so that a message moved there by mistake would be noticed.
  window_->close();
  EXPECT_THAT(KeysInFile(Mailbox("Trash")), IsEmpty());
  EXPECT_THAT(KeysInFile(Mailbox("Inbox")), IsEmpty());
}

// Goes through each kind of target in the dialog and records whether OK is enabled: the shown
// mailbox, a folder and the root are refused, another mailbox is accepted.
TEST_F(MainWindowTest, MoveDialogRefusesTheShownMailboxAndFoldersAndMovesToAnother) {
  SeedInbox();
  CreateDirectory(mail_root_ + "Work.FLD");
  // An empty message list still creates the mailbox file, which gives the dialog a valid target.
  SeedMessages(mail_root_ + "Work.FLD/Projects.twm", {});
  OpenWindow();
  window_->SelectInbox();
  SelectRows({0});
  std::vector<std::pair<std::string, bool>> ok_states;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<BrowseFolderDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Browse for folder");
    ok_states.emplace_back("first node", dialog->OkButton()->isEnabled());
    // The valid target comes last because the click after the loop accepts whatever is selected
    // then.
    for (const std::string& path : {Mailbox("Inbox"), mail_root_ + "Work.FLD/", mail_root_,
                                    mail_root_ + "Work.FLD/Projects.twm"}) {
      dialog->SelectPath(path);
      ok_states.emplace_back(path, dialog->OkButton()->isEnabled());
    }
    dialog->OkButton()->click();
  });
  // The argument true asks for a move, so the row leaves the Inbox; it was unread and takes one
  // mark with it, 3 to 2 there and 0 to 1 in Projects.
  window_->CopyOrMoveWithDialog(true);
  EXPECT_THAT(ok_states, ElementsAre(std::pair<std::string, bool>("first node", false),
                                     std::pair<std::string, bool>(Mailbox("Inbox"), false),
                                     std::pair<std::string, bool>(mail_root_ + "Work.FLD/", false),
                                     std::pair<std::string, bool>(mail_root_, false),
                                     std::pair<std::string, bool>(mail_root_ + "Work.FLD/Projects.twm", true)));
  EXPECT_THAT(RowKeys(), ElementsAre("TW35Msg_4", "TW35Msg_3", "TW35Msg_2", "TW35Msg_1"));
  EXPECT_EQ(Unread(Mailbox("Inbox")), 2);
  EXPECT_EQ(Unread(mail_root_ + "Work.FLD/Projects.twm"), 1);
}

// The two refused drops must leave all five rows. The third, on another mailbox, shows that the
// same selection can be dropped at all.
TEST_F(MainWindowTest, DroppingRowsOnTheShownMailboxIsRefused) {
  SeedInbox();
  OpenWindow();
  window_->SelectInbox();
  SelectRows({0});
  window_->DropRowsOn(Node(Mailbox("Inbox")));
  window_->DropRowsOn(window_->Tree().Root());
  EXPECT_EQ(window_->ListModel()->RowCount(), 5);
  window_->DropRowsOn(Node(Mailbox("Unfinished")));
  EXPECT_EQ(window_->ListModel()->RowCount(), 4);
  EXPECT_EQ(Unread(Mailbox("Unfinished")), 1);
}

TEST_F(MainWindowTest, MarkingAMixedSelectionReadLowersTheMarkByTheUnreadOnes) {
  SeedInbox();
  OpenWindow();
  window_->SelectInbox();
  // The timer would mark the focused message read by itself and upset the counts below.
  window_->MarkReadTimer()->stop();
  SelectRows({0, 1, 2});  // five (unread), four (read), three (unread)
  window_->MarkSelected(true);
  // Three unread less the two in the selection leaves 1; the row that was already read must not
  // lower the mark again.
  EXPECT_EQ(Unread(Mailbox("Inbox")), 1);
  EXPECT_EQ(Counts(), " A total of 5 messages, 1 unread.");
  MessageListModel* model = window_->ListModel();
  for (int row : {0, 1, 2}) EXPECT_FALSE(model->Row(row).Unread()) << row;
  EXPECT_TRUE(model->Row(3).Unread());

  window_->MarkSelected(false);
  // All three selected rows turn unread, also "four", which was read at the start: 1 + 3 = 4.
  EXPECT_EQ(Unread(Mailbox("Inbox")), 4);
  // What is stored is what the list shows after a new listing.
  Select(Mailbox("Trash"));
  window_->SelectInbox();
  EXPECT_EQ(Counts(), " A total of 5 messages, 4 unread.");
}

// The option counts in seconds and the timer in milliseconds, so 1 becomes 1000. The option is
// written before the window opens.
TEST_F(MainWindowTest, TheShownMessageIsMarkedReadAfterTheDelay) {
  SeedInbox();
  IniFile options = OptionsFile();
  options.WriteInteger("Options", "MarkMsgReadTimeout", 1);
  OpenWindow();
  window_->SelectInbox();
  EXPECT_TRUE(window_->MarkReadTimer()->isActive());
  EXPECT_EQ(window_->MarkReadTimer()->interval(), 1000);
  // Waits up to 3 seconds for a delay of 1, which leaves room for a slow machine and ends as soon
  // as the row is read.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->ListModel()->Row(0).Unread(); }, 3000));
  EXPECT_EQ(Unread(Mailbox("Inbox")), 2);
}

// One column serves both purposes: in Sent Items it is headed "To" and shows the recipient,
// elsewhere "From" and the sender. Going from one mailbox to the other in the same window checks
// that heading and cells change together.
TEST_F(MainWindowTest, SentItemsShowsRecipientsUnderTo) {
  SeedMessages(Mailbox("Sent Items"), {{"TW35Msg_1", "report", true, 1}});
  SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "hello", true, 1}});
  OpenWindow();
  MessageListModel* model = window_->ListModel();
  int from_column = static_cast<int>(MessageColumn::kFrom);
  Select(Mailbox("Sent Items"));
  EXPECT_EQ(model->headerData(from_column, Qt::Horizontal, Qt::DisplayRole).toString(), "To");
  EXPECT_EQ(model->data(model->index(0, from_column), Qt::DisplayRole).toString(), "bob@example.org");
  window_->SelectInbox();
  EXPECT_EQ(model->headerData(from_column, Qt::Horizontal, Qt::DisplayRole).toString(), "From");
  EXPECT_EQ(model->data(model->index(0, from_column), Qt::DisplayRole).toString(), "Ann Smith");
}

// Starts from a mark that is out of date: the options say one unread message, the mailbox holds
// none. Listing it has to correct the mark to what was found.
TEST_F(MainWindowTest, AnEmptyMailboxShowsZeroCountsAndLosesItsBoldMark) {
  IniFile options = OptionsFile();
  options.WriteString("BoldedFolders", Mailbox("Unsent"), "1");
  OpenWindow();
  EXPECT_EQ(Unread(Mailbox("Unsent")), 1);
  Select(Mailbox("Unsent"));
  EXPECT_EQ(window_->ListModel()->RowCount(), 0);
  EXPECT_EQ(Counts(), " A total of 0 messages, 0 unread.");
  EXPECT_EQ(Unread(Mailbox("Unsent")), 0);
  FolderTreeModel* tree = window_->FolderModel();
  // The tree takes its bold font from the mark, so it must be plain again too.
  EXPECT_FALSE(tree->data(tree->IndexOf(Node(Mailbox("Unsent"))), Qt::FontRole).value<QFont>().bold());
}

// The message is added through window_data_ and not through the window, as arriving mail would be,
// so the list has to follow a change it did not make itself.
TEST_F(MainWindowTest, AMessageAddedToTheShownMailboxAppearsInTheList) {
  SeedInbox();
  OpenWindow();
  window_->SelectInbox();
  std::string key;
  ASSERT_TRUE(window_data_->AddMessage(*window_data_->CurrentMailbox(), Make({"", "newest", false, 20}), "", key));
  // Day 20 is later than the seeded days 1 to 5, so the new row stands first. Its key was not
  // given but handed back by AddMessage.
  EXPECT_EQ(RowKeys().front(), key);
  EXPECT_EQ(Counts(), " A total of 6 messages, 4 unread.");
}

// The pane has to follow the focused row in both directions, so the test goes from a message with
// an attachment to one without and back again.
TEST_F(MainWindowTest, TheAttachmentPaneShowsOnlyForMessagesWithAttachments) {
  std::string file = home_.File("report.pdf");
  testing::WriteTestFile(file, "%PDF");
  cTW3Message with = Make({"", "with", true, 2});
  // The flag and the list of files are separate fields, and the test sets both.
  with.HasAttachments = true;
  with.Attachments = {file};
  SeedMessages(Mailbox("Inbox"), {Make({"", "without", true, 1}), with}, {"TW35Msg_1", "TW35Msg_2"});
  OpenWindow();
  window_->SelectInbox();
  ASSERT_EQ(window_->FocusedKey(), "TW35Msg_2");
  // isHidden() tells whether the pane itself was hidden, whatever the state of the windows around
  // it.
  EXPECT_FALSE(window_->AttachmentPane()->isHidden());
  ASSERT_EQ(window_->AttachmentList()->count(), 1);
  EXPECT_EQ(window_->AttachmentList()->item(0)->text(), QString::fromStdString(file));
  SelectRows({1});
  EXPECT_TRUE(window_->AttachmentPane()->isHidden());
  SelectRows({0});
  EXPECT_FALSE(window_->AttachmentPane()->isHidden());
}

// Starts at row 3, "two", one above the end. Alt+Down goes to "one" and then has nowhere to go,
// and Alt+Up returns to "two". Escape must bring back the panes that were hidden.
TEST_F(MainWindowTest, FullScreenViewWalksTheListAndStopsAtItsEnds) {
  SeedInbox();
  OpenWindow();
  window_->SelectInbox();
  SelectRows({3});
  QTest::keyClick(window_->MessageList(), Qt::Key_Return);  // "View full screen"
  ASSERT_TRUE(window_->InFullScreen());
  EXPECT_TRUE(window_->FolderView()->isHidden());
  EXPECT_TRUE(window_->MessageList()->isHidden());
  EXPECT_TRUE(window_->HeaderPane()->isHidden());  // "Show headers when maximized" is off
  MessageView* view = window_->View();
  QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(window_->FocusedKey(), "TW35Msg_1");
  QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);  // the last row: nothing happens
  EXPECT_EQ(window_->FocusedKey(), "TW35Msg_1");
  EXPECT_EQ(window_->SubjectValue()->text(), "one");
  QTest::keyClick(view, Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(window_->FocusedKey(), "TW35Msg_2");
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(window_->InFullScreen());
  EXPECT_FALSE(window_->MessageList()->isHidden());
  EXPECT_FALSE(window_->HeaderPane()->isHidden());
}

// Double-clicking the status panel is another way to toggle offline mode, and the change must
// reach the options file at once, not when the window closes.
TEST_F(MainWindowTest, OfflineModeIsReadAtStartAndWrittenWhenToggled) {
  IniFile options = OptionsFile();
  options.WriteBool("Offline", "WorkOfflineValue", true);
  OpenWindow();
  EXPECT_TRUE(window_->Offline());
  EXPECT_TRUE(window_->Action("workOffline")->isChecked());
  EXPECT_EQ(window_->StatusPanel(3)->property("image").toInt(), 33);
  QTest::mouseDClick(window_->StatusPanel(3), Qt::LeftButton);
  EXPECT_FALSE(window_->Offline());
  EXPECT_EQ(window_->StatusPanel(3)->property("image").toInt(), 32);
  // The default is true, so a false result can only come from the value the window wrote.
  EXPECT_FALSE(options.ReadBool("Offline", "WorkOfflineValue", true));
}

// Both cases ask for MinToTray, yet hiding the window would leave the user no way to get it back,
// either because the icon is turned off or because the desktop has no tray. The window must stay
// visible and the reason be reported.
TEST_F(MainWindowTest, MinimizeToTrayIsRefusedWithoutATrayIconOrATrayAndMinimisingKeepsTheWindow) {
  struct Case {
    const char* what;
    bool icon_disabled;
    SystemTrayProbe tray;
    const char* error;
  } cases[] = {
      {"tray icon disabled by the options", true, [] { return true; }, "The tray icon is disabled, enable it first!"},
      {"no system tray on the desktop", false, [] { return false; }, kNoSystemTrayText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The probe takes the place of asking the desktop, so the result does not depend on the
    // machine running the test.
    SetSystemTrayProbe(c.tray);
    IniFile options = OptionsFile();
    options.WriteValues({{"Options", "DoNotShowSysTrayIcon", c.icon_disabled ? "1" : "0"},
                         {"Options", "MinToTray", "1"}});
    // The list of errors belongs to the fixture and would carry the first case's message into the
    // second.
    errors_.errors.clear();
    OpenWindow();
    window_->MinimizeToTray();
    EXPECT_THAT(errors_.errors, ElementsAre(c.error));
    EXPECT_TRUE(window_->isVisible());
    // Minimising leaves the window minimised on the taskbar, not hidden.
    window_->showMinimized();
    // Gives the event loop time to handle the change of state; a window that hid itself late would
    // be missed otherwise.
    QTest::qWait(50);
    EXPECT_TRUE(window_->isVisible());
    window_->close();
  }
}

TEST_F(MainWindowTest, FocusingAnUnreadMessageResetsTheTrayToIdle) {
  SeedInbox();
  OpenWindow();
  // Sets a state other than idle first, so that the reset below is a visible change.
  window_->SetTrayState(29, "3 new messages");
  window_->SelectInbox();  // focuses "five", unread
  EXPECT_EQ(window_->TrayIcon()->property("image").toInt(), 28);
  EXPECT_EQ(window_->TrayIcon()->toolTip(), "Tidewing");
}

// Changes the order, width and sorting of the columns, closes the window, and checks both the
// stored keys and that a second window starts from them.
TEST_F(MainWindowTest, ClosingSavesLayoutBoldMarksAndPositionsAndReleasesEveryMailbox) {
  SeedInbox();
  OpenWindow();
  window_->SelectInbox();
  QHeaderView* header = window_->MessageList()->header();
  // Places the column by its visual position. Logical indexes stay the same when sections move,
  // which is why the later checks translate between the two.
  header->moveSection(header->visualIndex(static_cast<int>(MessageColumn::kAccount)), 0);
  header->resizeSection(static_cast<int>(MessageColumn::kSubject), 333);
  window_->MessageList()->sortByColumn(static_cast<int>(MessageColumn::kSubject), Qt::AscendingOrder);
  window_->close();
  EXPECT_EQ(window_data_->OpenMailboxCount(), 0u);

  IniFile options = OptionsFile();
  // The keys are numbered by visual position. Account was moved to the front and so is Column0,
  // which makes Subject Column1 with the width and sorting set above.
  EXPECT_EQ(options.ReadString("MainWnd.MessageList", "Column0_Name", ""), "AccountColumn");
  EXPECT_EQ(options.ReadString("MainWnd.MessageList", "Column1_Name", ""), "SubjectColumn");
  EXPECT_EQ(options.ReadInteger("MainWnd.MessageList", "Column1_Width", 0), 333);
  EXPECT_EQ(options.ReadInteger("MainWnd.MessageList", "Column1_Sort", 0), 2);
  // The default of 9 tells a stored 0, not sorted, from a key that was not written.
  EXPECT_EQ(options.ReadInteger("MainWnd.MessageList", "Column4_Sort", 9), 0);
  EXPECT_TRUE(options.ReadBool("BoldedFolders", Mailbox("Inbox"), false));
  EXPECT_TRUE(options.ValueExists("Positions", "LeftPaneWidth"));
  EXPECT_TRUE(options.ValueExists("Options", "ShowHeadersWhenMaximized"));

  // The next window starts with that layout.
  OpenWindow();
  window_->SelectInbox();
  header = window_->MessageList()->header();
  EXPECT_EQ(header->logicalIndex(0), static_cast<int>(MessageColumn::kAccount));
  EXPECT_EQ(header->sectionSize(static_cast<int>(MessageColumn::kSubject)), 333);
  // Ascending by subject: five, four, one, three, two.
  EXPECT_THAT(RowKeys(), ElementsAre("TW35Msg_5", "TW35Msg_4", "TW35Msg_1", "TW35Msg_3", "TW35Msg_2"));
}

// The option stands in for the user's consent, so closing the window must not show the question
// that the command for emptying Trash asks.
TEST_F(MainWindowTest, EmptyTrashOnQuitEmptiesItWithoutAsking) {
  SeedMessages(Mailbox("Trash"), {{"TW35Msg_1", "gone", false, 1}});
  IniFile options = OptionsFile();
  options.WriteBool("Options", "EmptyTrashOnQuit", true);
  OpenWindow();
  window_->close();
  EXPECT_THAT(prompt_.asked, IsEmpty());
  EXPECT_THAT(KeysInFile(Mailbox("Trash")), IsEmpty());
}

// Mail from strangers: nothing it names is fetched, from the network or the disk.
TEST_F(MainWindowTest, HtmlMailRunsNothingAndLoadsNoResource) {
  std::string local_image = home_.File("secret.png");
  // A real image file is written, so that loading it would succeed and give something other than
  // the placeholder.
  QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(local_image));
  std::string file_url = "file://" + local_image;
  // The message names a stylesheet, a script, a remote image and one local image twice, by its
  // full file URL and by its bare name.
  SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "offer", false, 1, true,
                           {"<html><head><link rel=\"stylesheet\" href=\"http://tracker.example/s.css\"></head>",
                            "<body><script>document.write('ran')</script><p>Dear customer</p>",
                            "<img src=\"http://tracker.example/pixel.gif\">",
                            "<img src=\"" + file_url + "\">",
                            "<img src=\"secret.png\"></body></html>"}}});
  OpenWindow();
  window_->SelectInbox();
  MessageView* view = window_->View();
  QString shown = view->toPlainText();
  EXPECT_TRUE(shown.contains("Dear customer"));
  // "ran" is what the script would have written into the page.
  EXPECT_FALSE(shown.contains("ran"));
  QStringList refused = view->RefusedResources();
  EXPECT_TRUE(refused.contains("http://tracker.example/pixel.gif")) << refused.join(' ').toStdString();
  EXPECT_TRUE(refused.contains(QString::fromStdString(file_url))) << refused.join(' ').toStdString();
  // Whatever the document keeps for the local image holds nothing of the file.
  for (const QString& name : {QString::fromStdString(file_url), QStringLiteral("secret.png")}) {
    // Reads back what the document stores under the image's name. It must equal the placeholder,
    // which shows that the pixels of the file did not get in.
    QVariant kept = view->document()->resource(QTextDocument::ImageResource, QUrl(name));
    EXPECT_EQ(kept.value<QImage>(), MessageView::ImagePlaceholder()) << name.toStdString();
  }
}

// The option is read when a message is shown, so changing it takes effect at the next
// ShowMessage().
TEST_F(MainWindowTest, PlainTextLinksFollowAutoScanForLinks) {
  SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "link", true, 1, false, {"see http://example.org/page today"}}});
  OpenWindow();
  window_->SelectInbox();
  EXPECT_TRUE(window_->View()->toHtml().contains("href=\"http://example.org/page\""));
  IniFile options = OptionsFile();
  options.WriteBool("Options", "AutoScanForLinks", false);
  window_->ShowMessage("TW35Msg_1");
  EXPECT_FALSE(window_->View()->toHtml().contains("href="));
  // The command makes links even while the option is off, because the user asked for them
  // directly.
  window_->ScanForLinks();
  EXPECT_TRUE(window_->View()->toHtml().contains("href=\"http://example.org/page\""));
}

// With nothing focused the call returns false, so a caller has to check the result before using
// the lines.
TEST_F(MainWindowTest, SummaryOfTheFocusedMessage) {
  SeedInbox();
  OpenWindow();
  std::vector<std::string> lines;
  EXPECT_FALSE(window_->MessageSummary(false, lines));
  window_->SelectInbox();
  ASSERT_TRUE(window_->MessageSummary(false, lines));
  EXPECT_EQ(lines.front(), "Subject:\tfive");
  EXPECT_EQ(lines.back(), "bye");
}


// With a mailbox selected the new folder is placed next to it, not inside it. On disk it is a
// directory with the ending .FLD; in the tree its path also ends in a slash.
TEST_F(MainWindowTest, NewFolderAsksForANameAndAddsTheFolder) {
  OpenWindow();
  window_->SelectInbox();  // a mailbox: the folder goes beside it, under the root
  QString caption, title_and_text;
  bool ok_before_typing = true;
  // Queued before NewFolder(), which blocks until the dialog closes. What the lambda sees is
  // stored and compared afterwards.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<NamePromptDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle();
    for (QLabel* label : dialog->findChildren<QLabel*>()) title_and_text += label->text() + "|";
    ok_before_typing = dialog->OkButton()->isEnabled();
    QTest::keyClicks(dialog->Entry(), "Travel");
    dialog->OkButton()->click();
  });
  window_->NewFolder();
  EXPECT_EQ(caption, "Add new folder");
  EXPECT_EQ(title_and_text, "Create new folder|Please write the name of the folder in the textbox here below.|");
  // OK stays off while the name is empty, so a folder without a name cannot be asked for.
  EXPECT_FALSE(ok_before_typing);
  EXPECT_TRUE(DirectoryExists(mail_root_ + "Travel.FLD"));
  EXPECT_NE(window_->FolderModel()->NodeWithPath(mail_root_ + "Travel.FLD/"), nullptr);
  // The tree was rebuilt around the new node; the Inbox is still the one shown.
  EXPECT_EQ(window_->SelectedNode(), Node(Mailbox("Inbox")));
}

// Sets the name through the model, the way an editor in the tree does. The open mailbox has to
// change files under the window and still be listed under its new name.
TEST_F(MainWindowTest, RenamingAMailboxInPlaceRenamesItsFileAndListsItAgain) {
  SeedMessages(Mailbox("Lists"), {{"TW35Msg_1", "digest", false, 1}});
  OpenWindow();
  Select(Mailbox("Lists"));
  FolderTreeModel* tree = window_->FolderModel();
  tree->setData(tree->IndexOf(Node(Mailbox("Lists"))), QStringLiteral("Mailing lists"), Qt::EditRole);
  // The new file may appear only after setData() has returned, so the test lets the loop turn for
  // up to 2 seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Node(Mailbox("Mailing lists")) != nullptr; }, 2000));
  EXPECT_FALSE(FileExists(Mailbox("Lists")));
  EXPECT_TRUE(FileExists(Mailbox("Mailing lists")));
  EXPECT_EQ(window_->windowTitle(), "Corvane Tidewing v3.57 - [Mailing lists]");
  EXPECT_THAT(RowKeys(), ElementsAre("TW35Msg_1"));
}

// The mailbox on display is the one being deleted, so the window must let go of it and fall back
// to a node that still exists, the root.
TEST_F(MainWindowTest, DeletingTheShownMailboxSelectsTheRoot) {
  SeedMessages(Mailbox("Lists"), {{"TW35Msg_1", "digest", false, 1}});
  OpenWindow();
  Select(Mailbox("Lists"));
  // The answer has to be queued before the command, which asks its question while it runs.
  prompt_.answers = {PromptAnswer::kYes};
  window_->DeleteSelectedNode();
  EXPECT_THAT(prompt_.asked, ElementsAre("Delete confirmation: Are you certain you wish to permanently erase 'Lists'?"));
  EXPECT_EQ(Node(Mailbox("Lists")), nullptr);
  EXPECT_EQ(window_->SelectedNode(), window_->Tree().Root());
  EXPECT_EQ(window_->windowTitle(), "Corvane Tidewing v3.57");
  EXPECT_FALSE(FileExists(Mailbox("Lists")));
}

// Agrees to the question and ticks "don't ask again" in one go: Trash is emptied and the question
// is turned off for the next time.
TEST_F(MainWindowTest, EmptyTrashAsksAndRemembersDontAskAgain) {
  SeedMessages(Mailbox("Trash"), {{"TW35Msg_1", "gone", false, 1}});
  OpenWindow();
  Select(Mailbox("Trash"));
  prompt_.answers = {PromptAnswer::kYes};
  prompt_.opt_out = true;
  window_->EmptyTrashCommand();
  EXPECT_EQ(prompt_.asked.size(), 1u);
  EXPECT_EQ(window_->ListModel()->RowCount(), 0);
  EXPECT_EQ(Unread(Mailbox("Trash")), 0);
  EXPECT_EQ(window_->StatusPanel(4)->text(), " A total of 0 messages, 0 unread.");
  // Read with true as the default, so that only a stored false passes.
  EXPECT_FALSE(OptionsFile().ReadBool("Options", "TrashPrompt", true));
}

// QTextBrowser would by itself go to the clicked address and replace the message. The view has to
// pass the link on as a signal and keep its own page.
TEST_F(MainWindowTest, AClickedLinkLeavesTheViewForOpenLink) {
  SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "link", true, 1, false, {"see http://example.org/page"}}});
  OpenWindow();
  window_->SelectInbox();
  QSignalSpy clicked(window_->View(), &MessageView::LinkClicked);
  // Emitting the signal stands in for a mouse click, which would need the exact position of the
  // link in the text.
  emit window_->View()->anchorClicked(QUrl("http://example.org/page"));
  ASSERT_EQ(clicked.size(), 1);
  EXPECT_EQ(clicked[0][0].toString(), "http://example.org/page");
  EXPECT_EQ(window_->View()->source(), QUrl());  // the view itself went nowhere
  EXPECT_TRUE(window_->View()->toPlainText().contains("see http://example.org/page"));
}

// The counterpart of the refused cases above: here the icon is allowed, and the window does hide.
// ShowFromTray() must also take it out of the minimised state, or it would come back only as a
// taskbar entry.
TEST_F(MainWindowTest, MinimisingHidesIntoTheTrayOnlyWhenAskedTo) {
  IniFile options = OptionsFile();
  options.WriteBool("Options", "MinToTray", true);
  OpenWindow();
  window_->showMinimized();
  QTest::qWait(50);
  EXPECT_FALSE(window_->isVisible());
  window_->ShowFromTray();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_FALSE(window_->isMinimized());
}


// Changing the file alone does nothing to an open window; ApplyOptions() reads it again. A running
// timer has to stop, the tray icon to go, and later listings to follow the new values.
TEST_F(MainWindowTest, OptionsAppliedAtOnceReachTheTimersTheTrayAndNewListings) {
  SeedInbox();
  OpenWindow();
  window_->SelectInbox();
  EXPECT_TRUE(window_->MarkReadTimer()->isActive());
  IniFile options = OptionsFile();
  options.WriteValues({{"Options", "MarkMsgRead", "0"},
                       {"Options", "ShowFullFrom", "1"},
                       {"Options", "DoNotShowSysTrayIcon", "1"}});
  window_->ApplyOptions();
  EXPECT_FALSE(window_->MarkReadTimer()->isActive());
  EXPECT_FALSE(window_->TrayIcon()->isVisible());
  // The sender's full address is expected from a new listing, so the mailbox is selected again
  // before the cell is read.
  window_->SelectInbox();
  EXPECT_FALSE(window_->MarkReadTimer()->isActive());
  MessageListModel* model = window_->ListModel();
  EXPECT_EQ(model->data(model->index(0, static_cast<int>(MessageColumn::kFrom)), Qt::DisplayRole).toString(),
            "Ann Smith <ann@example.org>");
}

// An open window is told about new options through a process-wide list of listeners. A window that
// stayed in the list after its end would be called through a dangling pointer.
TEST_F(MainWindowTest, TheOptionsWindowsOkReachesTheOpenWindowAndNotOneThatIsGone) {
  SeedInbox();
  // Compared with this number later rather than with zero, since others may already be listening.
  size_t listeners_before = OptionsAppliedListenerList().Size();
  OpenWindow();
  window_->SelectInbox();
  ASSERT_TRUE(window_->MarkReadTimer()->isActive());
  // Finds the controls by their object names, so renaming either one in the options window would
  // make findChild() return null here.
  auto press_ok = [](bool mark_read) {
    OptionsWindow options;
    options.findChild<QCheckBox*>("chkMarkMsgRead")->setChecked(mark_read);
    options.findChild<QPushButton*>("btnOK")->click();
  };
  press_ok(false);
  EXPECT_FALSE(window_->MarkReadTimer()->isActive());
  window_->close();
  // The entry has to be gone once the window is destroyed, whatever close() did before.
  window_.reset();
  EXPECT_EQ(OptionsAppliedListenerList().Size(), listeners_before);
  press_ok(true);  // nobody left to tell
}

// Protects a mailbox with a password, then opens it without one. The window must not stay on a
// mailbox it cannot read, and a later try with the right password must still work.
TEST_F(MainWindowTest, AMailboxThatCannotBeOpenedLeavesTheListEmptyAndSelectsTheRoot) {
  SeedMessages(Mailbox("Private"), {{"TW35Msg_1", "secret", false, 1}});
  OpenWindow();
  Select(Mailbox("Private"));
  // One entry answers one question. It is used up by protecting the mailbox, so the second window
  // gets none.
  prompt_.passwords = {"s3cret"};
  ASSERT_TRUE(window_->Commands().ProtectCurrentMailbox());
  window_->close();

  OpenWindow();  // no password will be given this time
  Select(Mailbox("Private"));
  EXPECT_EQ(window_->SelectedNode(), window_->Tree().Root());
  EXPECT_EQ(window_->ListModel()->RowCount(), 0);
  EXPECT_EQ(window_->windowTitle(), "Corvane Tidewing v3.57");
  EXPECT_FALSE(errors_.errors.empty());  // the engine's refusal, reported by the store

  prompt_.passwords = {"s3cret"};
  Select(Mailbox("Private"));
  EXPECT_THAT(RowKeys(), ElementsAre("TW35Msg_1"));
}


// Only a folder can take a mailbox. The first move, onto another mailbox, has to leave the file
// where it was.
TEST_F(MainWindowTest, AMailboxDroppedOnAFolderMovesThereAndOnlyThere) {
  SeedMessages(Mailbox("Lists"), {{"TW35Msg_1", "digest", false, 1}});
  CreateDirectory(mail_root_ + "Work.FLD");
  OpenWindow();
  FolderTreeModel* tree = window_->FolderModel();
  FolderNode* work = tree->NodeWithPath(mail_root_ + "Work.FLD/");
  window_->MoveMailboxNode(Node(Mailbox("Lists")), Node(Mailbox("Inbox")));  // not a folder: refused
  EXPECT_TRUE(FileExists(Mailbox("Lists")));
  window_->MoveMailboxNode(Node(Mailbox("Lists")), work);
  EXPECT_FALSE(FileExists(Mailbox("Lists")));
  EXPECT_TRUE(FileExists(mail_root_ + "Work.FLD/Lists.twm"));
  FolderNode* moved = Node(mail_root_ + "Work.FLD/Lists.twm");
  ASSERT_NE(moved, nullptr);
  // Looked up again instead of using `work`, because the tree may have been rebuilt by the move.
  EXPECT_EQ(moved->Parent(), tree->NodeWithPath(mail_root_ + "Work.FLD/"));
}

// The line is 80 letters, a space and "tail". The cut falls at the space, which is dropped, so two
// lines remain and each ends in a line break.
TEST_F(MainWindowTest, ManualWordwrapStoresAndShowsTheCutBody) {
  std::string long_line = std::string(80, 'a') + " tail";
  SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "wide", true, 1, false, {long_line}}});
  IniFile options = OptionsFile();
  options.WriteBool("Options", "AutoScanForLinks", false);
  OpenWindow();
  window_->SelectInbox();
  window_->RewrapFocused();
  EXPECT_EQ(window_->View()->toPlainText().toStdString(), std::string(80, 'a') + "\ntail\n");
  // Leaving the mailbox and returning lists it again, so the second check reads the stored body
  // and not the text still on screen.
  window_->SelectNode(window_->Tree().Root());
  window_->SelectInbox();
  EXPECT_EQ(window_->View()->toPlainText().toStdString(), std::string(80, 'a') + "\ntail\n");
}

// Covers three starts: from positions in the options file, from those saved by an ordinary close,
// and from a close while maximized. In each the size for the unmaximized window must stay the
// same.
TEST_F(MainWindowTest, TheWindowComesBackWhereItWasAndMaximizedWhenClosedMaximized) {
  const QRect saved(30, 40, 500, 400);
  IniFile options = OptionsFile();
  options.WriteValues({{"Positions", "Left", "30"},
                       {"Positions", "Top", "40"},
                       {"Positions", "Width", "500"},
                       {"Positions", "Height", "400"}});
  OpenWindow();
  EXPECT_EQ(window_->geometry(), saved);
  // Closing and starting again, twice, does not move it.
  for (int start = 1; start <= 2; ++start) {
    // A frame or title bar counted on only one of the two sides, saving or restoring, would shift
    // the window a little at each start.
    window_->close();
    OpenWindow();
    EXPECT_EQ(window_->geometry(), saved) << "start " << start;
  }

  window_->showMaximized();
  // Lets the change of window state take effect before it is checked.
  QApplication::processEvents();
  ASSERT_TRUE(window_->isMaximized());
  window_->close();
  EXPECT_TRUE(options.ReadBool("Positions", "Maximized", false));
  // The keys keep the geometry the window returns to when unmaximized.
  EXPECT_EQ(options.ReadInteger("Positions", "Top", 0), 40);
  EXPECT_EQ(options.ReadInteger("Positions", "Width", 0), 500);

  OpenWindow();
  EXPECT_TRUE(window_->isMaximized());
  EXPECT_EQ(window_->normalGeometry(), saved);
  // The status bar is the lowest part of the window, so if it lies within the usable screen area
  // the maximized window does not reach below it.
  QRect status_bar(window_->statusBar()->mapToGlobal(QPoint(0, 0)), window_->statusBar()->size());
  EXPECT_TRUE(window_->screen()->availableGeometry().contains(status_bar));

  window_->showNormal();
  QApplication::processEvents();
  window_->close();
  // With true as the default, the stored value must have been changed back to false.
  EXPECT_FALSE(options.ReadBool("Positions", "Maximized", true));
  OpenWindow();
  EXPECT_FALSE(window_->isMaximized());
  EXPECT_EQ(window_->geometry(), saved);
}

// The five special mailboxes may be emptied but neither renamed nor deleted; "Projects" stands for
// an ordinary one and shows that the commands can be on.
TEST_F(MainWindowTest, RenameAndDeleteOfMailboxesAreOffForTheSpecialMailboxes) {
  SeedMessages(Mailbox("Projects"), {{"TW35Msg_1", "plan", true, 1}});
  OpenWindow();
  struct Case {
    const char* mailbox;
    bool ordinary;
  } cases[] = {{"Inbox", false}, {"Unsent", false},     {"Sent Items", false},
               {"Unfinished", false}, {"Trash", false}, {"Projects", true}};
  for (const Case& c : cases) {
    Select(Mailbox(c.mailbox));
    // The commands follow the selected node, so a selection that failed would make the checks
    // below speak of another mailbox.
    ASSERT_EQ(window_->SelectedNode(), Node(Mailbox(c.mailbox))) << c.mailbox;
    EXPECT_EQ(window_->Action("renameMailbox")->isEnabled(), c.ordinary) << c.mailbox;
    EXPECT_EQ(window_->Action("deleteMailbox")->isEnabled(), c.ordinary) << c.mailbox;
    EXPECT_TRUE(window_->Action("emptyMailbox")->isEnabled()) << c.mailbox;
  }
}

TEST_F(MainWindowTest, TheColumnChooserShowsDateAndTimeWithItsAmpersand) {
  OpenWindow();
  // The caller owns the menu that BuildColumnMenu() returns.
  std::unique_ptr<QMenu> menu(window_->BuildColumnMenu());
  QList<QAction*> items = menu->actions();
  // One item for each column, in the order of MessageColumn, which is what allows indexing by
  // column below.
  ASSERT_EQ(items.size(), kMessageColumnCount);
  // Qt shows "&&" as one ampersand; a single "&" would vanish and underline the letter after it.
  QAction* date_time = items[static_cast<int>(MessageColumn::kDateTime)];
  EXPECT_EQ(date_time->text(), "Date&&Time");
  // No letter of it is taken as the item's key: the "&" is shown.
  EXPECT_TRUE(QKeySequence::mnemonic(date_time->text()).isEmpty());
  EXPECT_EQ(items[static_cast<int>(MessageColumn::kSubject)]->text(), "Subject");
  date_time->setChecked(false);
  EXPECT_TRUE(window_->MessageList()->header()->isSectionHidden(static_cast<int>(MessageColumn::kDateTime)));
}

// Puts Subject last and checks after each change of width that it ends exactly at the right edge
// of the list, with no gap and nothing cut off.
TEST_F(MainWindowTest, TheLastColumnFillsTheListsWidthAtEverySize) {
  SeedInbox();
  OpenWindow();
  window_->SelectInbox();
  QHeaderView* header = window_->MessageList()->header();
  header->moveSection(header->visualIndex(static_cast<int>(MessageColumn::kSubject)), kMessageColumnCount - 1);
  // The other columns must fit the list of a window kept on the test's
  // 800-pixel screen, or the last one could not shrink to fill it.
  header->hideSection(static_cast<int>(MessageColumn::kFrom));
  header->hideSection(static_cast<int>(MessageColumn::kAccount));
  // The right edge of the last section is its position plus its size. The header is fetched anew
  // on each call because the window is replaced during the test.
  auto list_filled = [this](const char* when) {
    QApplication::processEvents();
    QHeaderView* header = window_->MessageList()->header();
    int last = header->logicalIndex(kMessageColumnCount - 1);
    EXPECT_EQ(last, static_cast<int>(MessageColumn::kSubject)) << when;
    EXPECT_EQ(header->sectionPosition(last) + header->sectionSize(last), window_->MessageList()->viewport()->width())
        << when;
  };
  window_->resize(1400, 600);
  list_filled("widened");
  window_->close();
  // Saved while stretched wide, then opened narrower.
  IniFile options = OptionsFile();
  // Replaces the width saved a moment ago, so the next window is narrower than the one the column
  // was stretched for.
  options.WriteInteger("Positions", "Width", 1100);
  OpenWindow();
  list_filled("opened narrower");
  window_->resize(1250, 600);
  list_filled("widened again");
}

// Records stored today hold UTF-8; records of the older program Windows-1252.
// The list row, the header pane and the view show the letters of both.
TEST_F(MainWindowTest, StoredTextShowsInTheEncodingItWasStoredIn) {
  // The second text is split after \x93 and \x80 because a hex escape takes in every hex digit
  // that follows, and "c" and "3" are both hex digits.
  struct Case {
    const char* key;
    std::string stored;  // subject, sender name and body line alike
    QString shown;
  } cases[] = {
      {"TW35Msg_1", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80",
       QString::fromUtf8(u8"Привет, мир")},
      {"TW35Msg_2", "Caf\xE9 \x93" "cr\xE8me\x94 \x80" "3", QString::fromUtf8(u8"Café “crème” €3")},
  };
  std::vector<cTW3Message> messages;
  for (const Case& c : cases) {
    cTW3Message message = Make({"", c.stored, false, 1, false, {c.stored}});
    // Puts the stored bytes into the sender's name as well; DeriveFromParts() has to come after
    // it, so that what is derived matches the new From.
    message.From = c.stored + " <ann@example.org>";
    DeriveFromParts(message);
    messages.push_back(message);
  }
  SeedMessages(Mailbox("Inbox"), messages, {cases[0].key, cases[1].key});
  OpenWindow();
  window_->SelectInbox();
  MessageListModel* model = window_->ListModel();
  for (int row = 0; row < model->RowCount(); ++row) {
    // Both messages have the same day, so the order of the rows is not relied upon; the key tells
    // which case a row belongs to.
    const Case& c = model->Row(row).key == cases[0].key ? cases[0] : cases[1];
    SCOPED_TRACE(c.key);
    EXPECT_EQ(model->data(model->index(row, int(MessageColumn::kSubject)), Qt::DisplayRole).toString(), c.shown);
    EXPECT_EQ(model->data(model->index(row, int(MessageColumn::kFrom)), Qt::DisplayRole).toString(), c.shown);
    SelectRows({row});
    ASSERT_EQ(window_->FocusedKey(), c.key);
    EXPECT_EQ(window_->SubjectValue()->text(), c.shown);
    EXPECT_EQ(window_->FromValue()->text(), c.shown);
    // Trimmed, since the view may add a line break after the body.
    EXPECT_EQ(window_->View()->toPlainText().trimmed(), c.shown);
  }
}

// The attachment lies in the test's home folder, but the dialog has to propose the attachments
// folder with the file's own name.
TEST_F(MainWindowTest, SaveAttachmentAsStartsInTheAttachmentsFolder) {
  // A file dialog cannot start in a folder that does not exist.
  ASSERT_TRUE(CreateDirectories(AppLocations().attachments_folder));
  std::string file = home_.File("report.pdf");
  testing::WriteTestFile(file, "%PDF");
  cTW3Message with = Make({"", "with", true, 2});
  with.HasAttachments = true;
  with.Attachments = {file};
  SeedMessages(Mailbox("Inbox"), {with}, {"TW35Msg_1"});
  OpenWindow();
  window_->SelectInbox();
  window_->AttachmentList()->setCurrentRow(0);
  QString proposed;
  // If no file dialog is active the lambda just returns; `proposed` then stays empty and the
  // comparison at the end fails.
  QTimer::singleShot(0, [&proposed] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    // Joins the dialog's folder with the selected name; a selection that is already a full path is
    // kept as it is.
    proposed = dialog->directory().absoluteFilePath(dialog->selectedFiles().value(0));
    dialog->reject();
  });
  window_->Action("saveAttachmentAs")->trigger();
  EXPECT_EQ(proposed.toStdString(), WithTrailingSlash(AppLocations().attachments_folder) + "report.pdf");
}

// The message was read before, and the timer still starts when it is shown. Marking it unread has
// to cancel that pending run, or the user's choice would be undone when the second is over.
TEST_F(MainWindowTest, MarkAsUnreadWithinTheDelayStaysUnread) {
  SeedMessages(Mailbox("Inbox"), {{"TW35Msg_1", "read before", true, 1}});
  OptionsFile().WriteInteger("Options", "MarkMsgReadTimeout", 1);
  OpenWindow();
  window_->SelectInbox();
  ASSERT_TRUE(window_->MarkReadTimer()->isActive());
  window_->Action("markUnread")->trigger();
  ASSERT_TRUE(window_->ListModel()->Row(0).Unread());
  // Well past the delay the message is still as the user left it.
  QTest::qWait(1500);
  EXPECT_TRUE(window_->ListModel()->Row(0).Unread());
  EXPECT_EQ(Unread(Mailbox("Inbox")), 1);
  // Coming back to it starts the delay again.
  Select(Mailbox("Trash"));
  window_->SelectInbox();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->ListModel()->Row(0).Unread(); }, 3000));
}

// Labels normally ask for room for their whole text, so a line of 2000 characters could push the
// window wider. The widths are taken with a short message first and must not change with the long
// one.
TEST_F(MainWindowTest, AVeryLongToLineNeverWidensTheWindow) {
  std::string recipients;
  while (recipients.size() < 2000) recipients += "someone" + std::to_string(recipients.size()) + "@example.org, ";
  // The subject is 600 characters long, so the other long label is tested along with the
  // recipients.
  cTW3Message message = Make({"TW35Msg_1", std::string(600, 's'), true, 1});
  message.SendTo = recipients;
  SeedMessages(Mailbox("Inbox"), {message}, {"TW35Msg_1"});
  SeedMessages(Mailbox("Trash"), {{"TW35Msg_1", "short", true, 1}});
  OpenWindow();
  window_->resize(900, 600);
  Select(Mailbox("Trash"));
  QApplication::processEvents();
  int window_width = window_->width();
  int tree_width = window_->FolderView()->width();
  window_->SelectInbox();
  QApplication::processEvents();
  EXPECT_EQ(window_->width(), window_width);
  EXPECT_EQ(window_->FolderView()->width(), tree_width);
  EXPECT_LE(window_->ToValue()->width(), window_width);
  // What does not fit ends in an ellipsis; the whole line is still there.
  EXPECT_EQ(window_->ToValue()->text().toStdString(), recipients);
  EXPECT_EQ(window_->ToValue()->toolTip().toStdString(), recipients);
  EXPECT_TRUE(window_->ToValue()->ShownText().endsWith(QChar(0x2026))) << window_->ToValue()->ShownText().toStdString();
  EXPECT_TRUE(window_->SubjectValue()->ShownText().endsWith(QChar(0x2026)));
  // A value with room for it is shown whole.
  EXPECT_EQ(window_->FromValue()->ShownText().toStdString(), "Ann Smith");
}

// The message carries both forms, the plain text as its body and the HTML as the alternative. HTML
// is shown until the option is set.
TEST_F(MainWindowTest, PreferPlainTextSwitchesTheShownAlternativeAndIsStored) {
  cTW3Message message = Make({"TW35Msg_1", "news", true, 1, false, {"plain words"}});
  message.HtmlAlternative = {"<html><body><h1>html words</h1></body></html>"};
  SeedMessages(Mailbox("Inbox"), {message}, {"TW35Msg_1"});
  OpenWindow();
  window_->SelectInbox();
  QAction* prefer_plain = window_->Action("preferPlainText");
  ASSERT_TRUE(prefer_plain->isCheckable());
  EXPECT_FALSE(prefer_plain->isChecked());
  // Goes through window_ on each call, so it also reads the view of the second window.
  auto shown = [&] { return window_->View()->toPlainText().trimmed().toStdString(); };
  EXPECT_EQ(shown(), "html words");
  // The shown message has to change at once, without being selected again.
  prefer_plain->trigger();
  EXPECT_EQ(shown(), "plain words");
  // The window is still open here, so the choice must have been written when it was toggled and
  // not on closing.
  EXPECT_TRUE(OptionsFile().ReadBool("Options", "PreferPlainText", false));
  // A new window starts with the stored choice.
  OpenWindow();
  window_->SelectInbox();
  EXPECT_TRUE(window_->Action("preferPlainText")->isChecked());
  EXPECT_EQ(shown(), "plain words");
  window_->Action("preferPlainText")->trigger();
  EXPECT_EQ(shown(), "html words");
  EXPECT_FALSE(OptionsFile().ReadBool("Options", "PreferPlainText", true));
}

}  // namespace
}  // namespace tw
