// The find window: when "&Begin search" can be used, the rows and captions
// of a search, "&Stop" in the middle of one, and the size keys.
#include "mainwindow/ui/find_message_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "mainwindow/ui/folder_tree_model.h"
#include "store/store_fixture.h"
#include "support/qt_app.h"

namespace tw {
namespace {

// The tests store messages in mailbox files, open a window over the folder tree and let Qt events
// run the search to its end.
class FindMessageWindowTest : public testing::StoreFixture {
 protected:
  void SetUp() override {
    // Qt needs the application object before any widget is created.
    testing::EnsureQtApplication();
    StoreFixture::SetUp();
    CreateDirectory(mail_root_ + "Work.FLD");
  }

  // The sender parts are derived after From is set, since they come from it. The mailbox is
  // released at the end so that the search finds it closed and the count of open mailboxes starts
  // at zero.
  void StoreMessages(const std::string& path, const std::string& subject, int count, const std::string& from = "") {
    TQDB* database = nullptr;
    ASSERT_TRUE(data_.OpenMailbox(path, "test", database));
    for (int i = 0; i < count; ++i) {
      cTW3Message message = Message(subject, true);
      message.From = from.empty() ? "Someone <s@x.org>" : from;
      DeriveFromParts(message);
      std::string used;
      ASSERT_TRUE(data_.AddMessage(*database, message, "", used));
    }
    ASSERT_TRUE(data_.ReleaseMailbox(database));
  }

  // Builds the tree and tells the model before the window is made. Mailboxes have to be stored
  // before this call to be in the tree that is searched.
  std::unique_ptr<TfrmFindMessage> NewWindow() {
    BuildTree();
    model_.Rebuilt();
    return std::make_unique<TfrmFindMessage>(data_, model_);
  }

  // The search goes on in slices driven by Qt events, so a test has to keep events running until
  // it is over.
  static bool RunUntilDone(TfrmFindMessage& window) {
    return testing::RunQtUntil([&] { return !window.Searching(); });
  }

  // tree_ belongs to the base class, so it exists before the model and outlives it.
  FolderTreeModel model_{tree_};
};

TEST_F(FindMessageWindowTest, BeginNeedsATextAndAtLeastOneField) {
  auto window = NewWindow();
  EXPECT_EQ(window->windowTitle(), "Find Message");
  EXPECT_TRUE(window->SubjectBox()->isChecked());
  EXPECT_FALSE(window->BeginButton()->isEnabled());
  window->CriteriaEdit()->setText("x");
  EXPECT_TRUE(window->BeginButton()->isEnabled());
  // The text is still there, so clearing the last checked field alone turns the button off. The
  // body and author fields are then each tried as the only one.
  window->SubjectBox()->setChecked(false);
  EXPECT_FALSE(window->BeginButton()->isEnabled());
  window->BodyBox()->setChecked(true);
  EXPECT_TRUE(window->BeginButton()->isEnabled());
  window->BodyBox()->setChecked(false);
  window->AuthorBox()->setChecked(true);
  EXPECT_TRUE(window->BeginButton()->isEnabled());
  window->AuthorBox()->setChecked(false);
  EXPECT_FALSE(window->BeginButton()->isEnabled());
}

TEST_F(FindMessageWindowTest, ASearchFromTheRootListsOneRowPerMessageSortedByFolderDescending) {
  StoreMessages(mail_root_ + "Inbox.twm", "bob's report", 1, "bob <bob@x.org>");
  StoreMessages(mail_root_ + "Work.FLD/Archive.twm", "old report", 1);
  StoreMessages(mail_root_ + "Trash.twm", "nothing", 1);
  auto window = NewWindow();
  // Written in capitals, while the stored subject and sender are in small letters: the search
  // ignores case.
  window->CriteriaEdit()->setText("BOB");
  window->AuthorBox()->setChecked(true);
  window->BeginSearch();
  // BeginSearch returns before the search is done, so the caption and buttons of a running search
  // can be seen here.
  EXPECT_EQ(window->windowTitle(), "Find Message - Search in progress...");
  EXPECT_FALSE(window->BeginButton()->isEnabled());
  EXPECT_TRUE(window->StopButton()->isEnabled());
  ASSERT_TRUE(RunUntilDone(*window));
  EXPECT_EQ(window->windowTitle(), "Find Message - Search Done");
  ASSERT_EQ(window->Results()->topLevelItemCount(), 1);  // subject and author both match
  EXPECT_EQ(window->Results()->topLevelItem(0)->text(0), "Inbox");
  // The author column shows the name without the address.
  EXPECT_EQ(window->Results()->topLevelItem(0)->text(2), "bob");

  window->CriteriaEdit()->setText("report");
  window->AuthorBox()->setChecked(false);
  window->BeginSearch();
  ASSERT_TRUE(RunUntilDone(*window));
  QStringList headers;
  for (int column = 0; column < 4; ++column) headers << window->Results()->headerItem()->text(column);
  EXPECT_EQ(headers, QStringList({" Folder", " Subject", " Author", " Date"}));
  // The subjects in the Inbox and the Archive hold "report" and the one in the Trash does not.
  // Descending by folder, Inbox comes before Archive. The single row of the first search is gone.
  ASSERT_EQ(window->Results()->topLevelItemCount(), 2);
  EXPECT_EQ(window->Results()->topLevelItem(0)->text(0), "Inbox");
  EXPECT_EQ(window->Results()->topLevelItem(1)->text(0), "Archive");
  EXPECT_TRUE(window->BeginButton()->isEnabled());
  EXPECT_FALSE(window->StopButton()->isEnabled());

  // Starting at the Work folder leaves out the Inbox, although it has a match.
  ASSERT_TRUE(window->SelectStart(mail_root_ + "Work.FLD/"));
  window->BeginSearch();
  ASSERT_TRUE(RunUntilDone(*window));
  ASSERT_EQ(window->Results()->topLevelItemCount(), 1);
  EXPECT_EQ(window->Results()->topLevelItem(0)->text(0), "Archive");
}

TEST_F(FindMessageWindowTest, StopInTheMiddleEndsTheSearchWithWhatWasFound) {
  StoreMessages(mail_root_ + "Inbox.twm", "match", 60);
  StoreMessages(mail_root_ + "Trash.twm", "match", 5);
  auto window = NewWindow();
  window->CriteriaEdit()->setText("match");
  // Stop as the first rows arrive, from inside the running slice.
  QObject::connect(window->Results()->model(), &QAbstractItemModel::rowsInserted, window.get(),
                   [&] { window->StopSearch(); });
  window->BeginSearch();
  ASSERT_TRUE(RunUntilDone(*window));
  int rows = window->Results()->topLevelItemCount();
  // There are 60 + 5 = 65 matches in all, so fewer rows show that the search really ended early,
  // and at least one shows that what was found is kept.
  EXPECT_GT(rows, 0);
  EXPECT_LT(rows, 65);
  EXPECT_EQ(window->windowTitle(), "Find Message - Search Done");
  EXPECT_TRUE(window->ProgressLine()->text().contains("stopped"));
  // A stopped search must also release the mailbox it was reading.
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
  // Lets any event still waiting run; a slice left over from the stopped search would add rows
  // here.
  QApplication::processEvents();
  EXPECT_EQ(window->Results()->topLevelItemCount(), rows);

  // Stopped before its first slice ran.
  window->BeginSearch();
  // No events have run since BeginSearch, so nothing has been searched. The count of zero below
  // also shows that the rows of the earlier search were cleared.
  window->StopSearch();
  EXPECT_FALSE(window->Searching());
  QApplication::processEvents();
  EXPECT_EQ(window->Results()->topLevelItemCount(), 0);
}

TEST_F(FindMessageWindowTest, SizeAndPositionAreKeptInTheOptionsFile) {
  // Written before the window is made, because the size is expected right after construction.
  IniFile(AppLocations().options_file).WriteValues({{"FindWnd", "Width", "640"}, {"FindWnd", "Height", "480"}});
  auto window = NewWindow();
  EXPECT_EQ(window->width(), 640);
  EXPECT_EQ(window->height(), 480);
  window->resize(700, 500);
  window->show();
  // The new size is read back only after closing, through a new IniFile.
  window->close();
  IniFile options(AppLocations().options_file);
  EXPECT_EQ(options.ReadInteger("FindWnd", "Width", 0), 700);
  EXPECT_EQ(options.ReadInteger("FindWnd", "Height", 0), 500);
  EXPECT_TRUE(options.ValueExists("FindWnd", "Left"));
  // The pointer gives up the window, or it would be deleted a second time.
  window.release();  // deleted on close
  // No event loop is running that would carry out the deferred deletion, so it is sent explicitly.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tw
