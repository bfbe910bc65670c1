// The main window while a long mailbox operation lets window events run: a
// folder click or a close in the middle of the pass must not free what the
// pass works on, and no message may be lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/ui/qt_event_loop.h"
#include "mainwindow/ui/main_window_fixture.h"

namespace tw {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr int kMessageCount = 40;  // enough for several progress steps in every pass

class MainWindowWaitsTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // Long passes run window events through Qt, as in the program.
    InstallEventLoop(&qt_loop_);
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    InstallEventLoop(nullptr);
  }

  void SeedArchive() {
    std::vector<testing::SeedMessage> seeds;
    for (int i = 1; i <= kMessageCount; ++i) {
      std::string key = "TW35Msg_" + std::to_string(i);
      seeds.push_back({key, "subject " + std::to_string(i), i % 2 == 0, 1 + i % 28});
      archive_keys_.push_back(key);
    }
    std::sort(archive_keys_.begin(), archive_keys_.end());
    SeedMessages(Mailbox("Archive"), seeds);
    SeedMessages(Mailbox("Lists"), {{"TW35Msg_1", "digest", true, 1}});
  }

  // Runs `action` from the event loop once `ready` holds during a mailbox
  // operation's wait, as a user's click in the middle of the pass would.
  void ClickDuringWait(std::function<bool()> ready, std::function<void()> action) {
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [this, ready = std::move(ready), action = std::move(action), attempt] {
      if (window_data_->InOperation() && ready()) {
        clicked_in_wait_ = true;
        action();
        *attempt = nullptr;  // breaks the self-reference
        return;
      }
      if (!clicked_in_wait_) QTimer::singleShot(0, [attempt] { if (*attempt) (*attempt)(); });
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(); });
  }

  // Lets the deferred work (closes, the window's close) run.
  void LetIdleWorkRun() {
    QTest::qWait(50);
    QApplication::processEvents();
  }

  QtEventLoop qt_loop_;
  std::vector<std::string> archive_keys_;
  bool clicked_in_wait_ = false;
};

TEST_F(MainWindowWaitsTest, AFolderClickDuringCompressLeavesTheMailboxWholeAndListsTheClickedOne) {
  SeedArchive();
  OpenWindow();
  Select(Mailbox("Archive"));
  ASSERT_EQ(window_->ListModel()->RowCount(), kMessageCount);
  ClickDuringWait([] { return true; }, [this] { Select(Mailbox("Lists")); });
  window_->Action("compressMailbox")->trigger();
  EXPECT_TRUE(clicked_in_wait_);
  EXPECT_EQ(window_data_->CurrentMailboxFile(), Mailbox("Lists"));
  EXPECT_THAT(RowKeys(), ElementsAreArray({"TW35Msg_1"}));
  LetIdleWorkRun();
  EXPECT_EQ(window_data_->UseCount(Mailbox("Archive")), 0);
  EXPECT_FALSE(window_data_->IsOpenAt(Mailbox("Archive")));
  window_->close();
  EXPECT_THAT(KeysInFile(Mailbox("Archive")), ElementsAreArray(archive_keys_));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

// The click lands while the mailbox is being opened, or while its keys are read.
struct ListingMoment {
  const char* name;
  bool keys_being_read;
};

class ClickDuringListingTest : public MainWindowWaitsTest, public ::testing::WithParamInterface<ListingMoment> {};

TEST_P(ClickDuringListingTest, StopsTheOvertakenListingAndShowsOnlyTheClickedMailbox) {
  SeedArchive();
  OpenWindow();
  bool keys_being_read = GetParam().keys_being_read;
  ClickDuringWait(
      [this, keys_being_read] {
        return (window_data_->CurrentMailboxFile() == Mailbox("Archive")) == keys_being_read;
      },
      [this] { Select(Mailbox("Lists")); });
  Select(Mailbox("Archive"));
  EXPECT_TRUE(clicked_in_wait_);
  EXPECT_EQ(window_->SelectedNode(), Node(Mailbox("Lists")));
  EXPECT_EQ(window_data_->CurrentMailboxFile(), Mailbox("Lists"));
  EXPECT_THAT(RowKeys(), ElementsAreArray({"TW35Msg_1"}));
  EXPECT_EQ(window_->windowTitle(), "Corvane Tidewing v3.57 - [Lists]");
  LetIdleWorkRun();
  EXPECT_FALSE(window_data_->IsOpenAt(Mailbox("Archive")));
  window_->close();
  EXPECT_THAT(KeysInFile(Mailbox("Archive")), ElementsAreArray(archive_keys_));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Moments, ClickDuringListingTest,
                         ::testing::Values(ListingMoment{"WhileOpening", false}, ListingMoment{"WhileReadingKeys", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowWaitsTest, AFolderClickWhileDeletedRowsGoToTheTrashLeavesTheClickedListAlone) {
  SeedArchive();
  OpenWindow();
  Select(Mailbox("Archive"));
  std::vector<std::string> keys = RowKeys();
  int row = static_cast<int>(std::find(keys.begin(), keys.end(), "TW35Msg_1") - keys.begin());
  SelectRows({row});
  ClickDuringWait([] { return true; }, [this] { Select(Mailbox("Lists")); });
  window_->DeleteSelected();
  EXPECT_TRUE(clicked_in_wait_);
  // Lists holds a message under the same key; its row stays.
  EXPECT_THAT(RowKeys(), ElementsAreArray({"TW35Msg_1"}));
  LetIdleWorkRun();
  window_->close();
  std::vector<std::string> left = archive_keys_;
  left.erase(std::find(left.begin(), left.end(), "TW35Msg_1"));
  EXPECT_THAT(KeysInFile(Mailbox("Archive")), ElementsAreArray(left));
  EXPECT_THAT(KeysInFile(Mailbox("Trash")), ElementsAreArray({"TW35Msg_1"}));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(MainWindowWaitsTest, ClosingTheWindowDuringCompressWaitsForItThenCloses) {
  SeedArchive();
  OpenWindow();
  Select(Mailbox("Archive"));
  QSignalSpy closed(window_.get(), &TfrmMain::Closed);
  bool visible_after_close = false;
  ClickDuringWait([] { return true; }, [&] {
    window_->close();
    visible_after_close = window_->isVisible();
  });
  window_->Action("compressMailbox")->trigger();
  EXPECT_TRUE(clicked_in_wait_);
  EXPECT_TRUE(visible_after_close);
  EXPECT_EQ(closed.count(), 0);  // not under the running operation
  LetIdleWorkRun();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(window_data_->OpenMailboxCount(), 0u);
  EXPECT_THAT(KeysInFile(Mailbox("Archive")), ElementsAreArray(archive_keys_));
  EXPECT_THAT(errors_.errors, IsEmpty());
}

TEST_F(MainWindowWaitsTest, CommandsOnTheMailboxUnderCompressAreRefusedWithAReason) {
  SeedArchive();
  OpenWindow();
  Select(Mailbox("Archive"));
  prompt_.answers = {PromptAnswer::kYes, PromptAnswer::kYes};  // would confirm empty and delete
  ClickDuringWait([] { return true; }, [this] {
    window_->Action("compressMailbox")->trigger();
    window_->Action("emptyMailbox")->trigger();
    window_->DeleteSelectedNode();
    window_->Commands().Rename(*Node(Mailbox("Archive")), "Old");
  });
  window_->Action("compressMailbox")->trigger();
  ASSERT_TRUE(clicked_in_wait_);
  ASSERT_EQ(errors_.errors.size(), 4u);
  for (const std::string& error : errors_.errors) EXPECT_THAT(error, ::testing::HasSubstr("is busy"));
  EXPECT_THAT(prompt_.asked, IsEmpty());  // refused before asking
  EXPECT_EQ(window_->ListModel()->RowCount(), kMessageCount);
  window_->close();
  EXPECT_THAT(KeysInFile(Mailbox("Archive")), ElementsAreArray(archive_keys_));
}

}  // namespace
}  // namespace tw
