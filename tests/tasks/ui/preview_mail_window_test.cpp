// The "Preview Mail" window over the real Dovecot of tests/peers: the rows
// it lists, checking by click and Ctrl+A, erasing and downloading after the
// rows were sorted by a column, its commands' enablement, and closing while
// a fetch works.
#include "tasks/ui/preview_mail_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/ui/qt_event_loop.h"
#include "app/ui/stored_text.h"
#include "support/qt_app.h"
#include "tasks/preview_fixture.h"

namespace tw {
namespace {

// Shared helpers for both window test classes. It has no gtest base of its own, so each class can
// combine it with a different mail fixture through multiple inheritance. The window is opened with
// links that only record: a requested download lands in starts_ and a hang-up raises hang_ups_, so
// neither is carried out here.
class PreviewWindowFixture {
 protected:
  void MakeWindow() {
    PreviewMailLinks links;
    links.start_get_mail = [this](const GetMailStart& start) { starts_.push_back(start); };
    links.hang_up = [this] { ++hang_ups_; };
    window_ = OpenPreviewMail(std::move(links), nullptr);
  }
  void DeleteWindow() {
    // After a test in which the window closed itself the pointer is already null, and deleting
    // null does nothing, so this also serves as unconditional clean-up.
    delete window_.data();
    QApplication::processEvents();
  }
  // Lets a closed window go, as the event loop would.
  static void LetDeletedGo() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  QTreeWidgetItem* Row(int shown) const { return window_->Messages()->topLevelItem(shown); }
  // The server's message number travels with the row as user data of column 0. The index shown is
  // only the place on screen and stops matching the number once the list is sorted.
  uint32_t NumberAt(int shown) const { return Row(shown)->data(0, Qt::UserRole).toUInt(); }
  std::vector<uint32_t> ShownNumbers() const {
    std::vector<uint32_t> numbers;
    for (int i = 0; i < window_->Messages()->topLevelItemCount(); ++i) numbers.push_back(NumberAt(i));
    return numbers;
  }
  void ClickRow(int shown) {
    QTreeWidget* list = window_->Messages();
    // visualItemRect answers in viewport coordinates, so the click has to go to the viewport and
    // not to the list widget itself.
    QRect rect = list->visualItemRect(Row(shown));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // Sorts the way a user does, through the header. A second click on the same column reverses the
  // order.
  void SortBy(int column) { QTest::mouseClick(window_->Messages()->header()->viewport(), Qt::LeftButton, {},
                                              SectionCenter(column)); }
  QPoint SectionCenter(int column) const {
    // The middle of the section as it is now scrolled: a column starting at x 120 and 80 wide is
    // clicked at x 160.
    QHeaderView* header = window_->Messages()->header();
    return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2};
  }
  bool Enabled(const char* command) const { return window_->Command(command)->isEnabled(); }

  // Installed by address in SetUp, so it has to remain a member that lives as long as the test.
  QtEventLoop qt_loop_;
  // Becomes null by itself when the window is deleted, which is how the tests see that a closed
  // window has really gone.
  QPointer<TfrmPreviewMail> window_;
  std::vector<GetMailStart> starts_;
  int hang_ups_ = 0;
};

class PreviewWindowTest : public testing::GetMailFixture, public PreviewWindowFixture {
 protected:
  void SetUp() override {
    // Widgets can't be built without a QApplication, so this comes before anything that may open a
    // window.
    testing::EnsureQtApplication();
    GetMailFixture::SetUp();
    InstallEventLoop(&qt_loop_);
  }
  void TearDown() override {
    // The window goes first, while everything the mail fixture set up for it is still there.
    DeleteWindow();
    GetMailFixture::TearDown();
  }
};

TEST_F(PreviewWindowTest, WithoutAccountsNoWindowOpens) {
  MakeWindow();
  EXPECT_EQ(window_, nullptr);
  EXPECT_EQ(errors_.errors, std::vector<std::string>{kPreviewNoAccountsText});
}

TEST_F(PreviewWindowTest, ListsTheAccountsFirstChosenAndKeepsItsSize) {
  AddAccount({.name = "Home", .port = "110"});
  AddAccount({.name = "Work", .port = "110"});
  SetOption("PreviewMailWindow", "Width", "300");  // below the minimum
  SetOption("PreviewMailWindow", "Height", "500");
  MakeWindow();
  ASSERT_TRUE(window_);
  EXPECT_EQ(window_->windowTitle(), "Preview Mail");
  EXPECT_EQ(window_->AccountChooser()->count(), 2);
  EXPECT_EQ(window_->AccountChooser()->currentText(), "Home");
  // The stored width of 300 is raised to the minimum of 518, while the stored height of 500 is
  // used unchanged.
  EXPECT_EQ(window_->size(), QSize(518, 500));
  QTreeWidgetItem* header = window_->Messages()->headerItem();
  EXPECT_EQ(header->text(1), " Subject");
  EXPECT_EQ(header->text(5), " Size");
  EXPECT_TRUE(window_->FetchButton()->isEnabled());
  // These commands need a running fetch or an open session, and a window that has just opened has
  // neither.
  for (const char* command : {"stop", "downloadSelected", "eraseSelected", "disconnect"}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(Enabled(command));
  }

  // Both values differ from the stored 300 and 500, so finding them in the options afterwards
  // proves that closing wrote them.
  window_->resize(600, 320);
  window_->close();
  // Closing only schedules the deletion. Without delivering the deferred delete here, window_
  // would not yet be null.
  LetDeletedGo();
  EXPECT_EQ(window_, nullptr);
  EXPECT_EQ(OptionsFile().ReadInteger("PreviewMailWindow", "Width", 0), 600);
  EXPECT_EQ(OptionsFile().ReadInteger("PreviewMailWindow", "Height", 0), 320);
}

// The toolbar's place is kept in its own file, written only once it changed.
TEST_F(PreviewWindowTest, TheToolbarLayoutFileIsWrittenWhenTheLayoutChanged) {
  AddAccount({.name = "Home", .port = "110"});
  const std::string layout_file = home_.Path() + "/PreviewWndToolbar.ini";
  MakeWindow();
  window_->close();
  LetDeletedGo();
  EXPECT_FALSE(FileExists(layout_file));

  MakeWindow();
  auto* toolbar = window_->findChild<QToolBar*>("previewToolbar");
  // Adding a toolbar the window already has moves it to the new area, which counts as a changed
  // layout.
  window_->addToolBar(Qt::BottomToolBarArea, toolbar);
  window_->close();
  LetDeletedGo();
  EXPECT_TRUE(FileExists(layout_file));

  MakeWindow();
  // This is a new window with its own toolbar. The earlier pointer went with the window before, so
  // it has to be looked up again.
  toolbar = window_->findChild<QToolBar*>("previewToolbar");
  EXPECT_EQ(window_->toolBarArea(toolbar), Qt::BottomToolBarArea);
}

TEST_F(PreviewWindowTest, AnAccountWithoutPasswordIsRefusedByName) {
  AddAccount({.name = "Home", .port = "110", .password = ""});
  MakeWindow();
  QTest::mouseClick(window_->FetchButton(), Qt::LeftButton);
  EXPECT_EQ(errors_.errors, std::vector<std::string>{"Home has missing vital info, cannot continue."});
  // The account is refused before the user is asked anything, and the button stays usable for
  // another try.
  EXPECT_TRUE(prompt_.asked.empty());
  EXPECT_TRUE(window_->FetchButton()->isEnabled());
}

class PreviewWindowDovecotTest : public testing::PreviewDovecotFixture, public PreviewWindowFixture {
 protected:
  void SetUp() override {
    testing::EnsureQtApplication();
    PreviewDovecotFixture::SetUp();
    InstallEventLoop(&qt_loop_);
    // A fatal failure or a skip in the base SetUp only returns from that function. Without this
    // check the window would be opened and used with no server behind it.
    if (HasFatalFailure() || IsSkipped()) return;
    MakeWindow();
    ASSERT_TRUE(window_);
    // Limits the wait for a reply to five seconds, so a silent server can't stall the test for
    // long.
    window_->Session().reply_timeout_ms = 5000;
  }
  void TearDown() override {
    DeleteWindow();
    PreviewDovecotFixture::TearDown();
  }
  // The fetch runs to its end inside the click handler, so the rows can be counted as soon as the
  // click returns. A failed ASSERT leaves only this helper; the calling test carries on.
  void Fetch(int expected_rows = 5) {
    QTest::mouseClick(window_->FetchButton(), Qt::LeftButton);
    ASSERT_EQ(window_->Messages()->topLevelItemCount(), expected_rows);
  }
};

TEST_F(PreviewWindowDovecotTest, ShowsTheRowsInServerOrderWithTheirColumns) {
  Fetch();
  EXPECT_EQ(ShownNumbers(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(window_->StatusLine()->text(), "All headers retrieved.");
  QTreeWidgetItem* row = Row(0);
  EXPECT_EQ(row->checkState(0), Qt::Unchecked);
  EXPECT_EQ(row->text(2), "Alice <alice@example.org>");
  EXPECT_TRUE(row->text(3).startsWith("bob"));
  EXPECT_FALSE(row->text(4).isEmpty());
  // The digit after "bob" in the recipient tells which test message this row shows: from "bob4"
  // the 4 is taken and the size compared with Message(4). The check thus doesn't depend on the
  // order in which the server numbered the messages.
  EXPECT_EQ(row->text(5).toLongLong(), static_cast<long long>(Message(row->text(3).mid(3, 1).toInt()).size()));
  EXPECT_FALSE(window_->FetchButton()->isEnabled());
  EXPECT_FALSE(window_->AccountChooser()->isEnabled());
  EXPECT_FALSE(Enabled("stop"));
  for (const char* command : {"downloadSelected", "eraseSelected", "disconnect"}) {
    SCOPED_TRACE(command);
    EXPECT_TRUE(Enabled(command));
  }

  // Disconnecting turns the enablement round: fetching and choosing an account are possible again,
  // while erasing is not.
  window_->Command("disconnect")->trigger();
  EXPECT_EQ(window_->StatusLine()->text(), "Disconnected");
  EXPECT_TRUE(window_->FetchButton()->isEnabled());
  EXPECT_TRUE(window_->AccountChooser()->isEnabled());
  EXPECT_FALSE(Enabled("eraseSelected"));
}

TEST_F(PreviewWindowDovecotTest, AClickSwitchesARowAndCtrlASelectsEveryRow) {
  Fetch();
  // The list is unsorted here, so the row at index 1 holds server number 2.
  ClickRow(1);
  EXPECT_EQ(window_->CheckedNumbers(), std::vector<uint32_t>{2});
  ClickRow(1);
  EXPECT_TRUE(window_->CheckedNumbers().empty());
  window_->Messages()->setFocus();
  QTest::keyClick(window_->Messages(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(window_->CheckedNumbers(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

// After sorting by subject the second and fourth message sit elsewhere; the
// erase still goes by their server numbers, and QUIT at close carries it out.
TEST_F(PreviewWindowDovecotTest, ErasingAfterSortingRemovesTheRightMessagesAtClose) {
  Fetch();
  // Keyed by server number and taken before sorting, so the subjects can still be compared after
  // the window has been reopened.
  std::map<uint32_t, QString> subjects;
  for (int i = 0; i < 5; ++i) subjects[NumberAt(i)] = Row(i)->text(1);
  SortBy(1);
  // If sorting left the server order as it was, the test could not tell row positions from message
  // numbers.
  ASSERT_NE(ShownNumbers(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  for (int i = 0; i < 5; ++i)
    if (NumberAt(i) == 2 || NumberAt(i) == 4) ClickRow(i);

  // The question is asked while the command runs, so its answer has to be queued beforehand.
  prompt_.answers = {PromptAnswer::kYes};
  window_->Command("eraseSelected")->trigger();
  EXPECT_EQ(prompt_.asked, std::vector<std::string>{"Delete Confirmation: Are you certain you wish to delete the "
                                                     "selected messages from the server?"});
  // The rows are still in subject order, so the numbers are sorted before they are compared.
  std::vector<uint32_t> left = ShownNumbers();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<uint32_t>{1, 3, 5}));
  EXPECT_EQ(window_->StatusLine()->text(), "Done erasing flagged emails.");
  // In POP3 a deletion only marks the message until QUIT, so the mailbox still holds all five
  // although two rows are gone.
  EXPECT_EQ(OnServer(), 5u);

  window_->Command("close")->trigger();
  LetDeletedGo();
  EXPECT_EQ(window_, nullptr);
  EXPECT_EQ(OnServer(), 3u);

  // What is left is what the rows 1, 3 and 5 showed.
  MakeWindow();
  Fetch(3);
  // The new session numbers the remaining messages from 1 again, so the former number 3 is now in
  // the second row.
  EXPECT_EQ(Row(0)->text(1), subjects[1]);
  EXPECT_EQ(Row(1)->text(1), subjects[3]);
  EXPECT_EQ(Row(2)->text(1), subjects[5]);
}

TEST_F(PreviewWindowDovecotTest, DownloadHandsTheCheckedNumbersInShownOrderToTheTask) {
  Fetch();
  // With nothing checked the command reports an error, starts nothing and leaves the window open.
  window_->Command("downloadSelected")->trigger();
  EXPECT_EQ(errors_.errors, std::vector<std::string>{"No messages selected for download!"});
  EXPECT_TRUE(starts_.empty());

  SortBy(4);
  SortBy(4);  // by date, newest first
  std::vector<uint32_t> shown = ShownNumbers();
  ASSERT_NE(shown, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  ClickRow(0);
  ClickRow(2);
  window_->Command("downloadSelected")->trigger();
  LetDeletedGo();
  EXPECT_EQ(window_, nullptr);
  ASSERT_EQ(starts_.size(), 1u);
  EXPECT_EQ(starts_[0].account, "Dovecot");
  // The numbers follow the sorted rows: were the list to show 5, 4, 3, 2, 1, the first and third
  // row would give 5, 3.
  EXPECT_EQ(starts_[0].message_numbers, (std::vector<uint32_t>{shown[0], shown[2]}));
  EXPECT_TRUE(starts_[0].ask_to_go_online);
}

// Closing while the headers come in is put off until the fetch has stopped
// at its next step; the window then goes, and the server keeps every message.
TEST_F(PreviewWindowDovecotTest, ClosingDuringTheFetchWaitsForItToStop) {
  // Queued before the click, so it fires as soon as the fetch lets the event loop turn, which is
  // in the middle of the fetch.
  QTimer::singleShot(0, window_, [this] { window_->close(); });
  QTest::mouseClick(window_->FetchButton(), Qt::LeftButton);
  LetDeletedGo();
  EXPECT_EQ(window_, nullptr);
  EXPECT_TRUE(errors_.errors.empty());
  EXPECT_EQ(OnServer(), 5u);
}

TEST_F(PreviewWindowDovecotTest, HangUpDisconnectsFirst) {
  Fetch();
  window_->Command("hangUp")->trigger();
  EXPECT_EQ(hang_ups_, 1);
  EXPECT_FALSE(window_->Session().Connected());
  EXPECT_EQ(window_->StatusLine()->text(), "Disconnected");
}

}  // namespace
}  // namespace tw
