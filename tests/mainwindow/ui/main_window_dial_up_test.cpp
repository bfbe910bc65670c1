// The hang-up countdown in the main window, with a stand-in dial-up service:
// its texts from 5 to 0 as its timer runs, the hang-up at the end, a click
// that keeps the connection, and the tasks' ends that start it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "app/ui/qt_event_loop.h"
#include "mainwindow/ui/main_window_fixture.h"
#include "mainwindow/ui/hang_up_bar.h"
#include "support/fake_dial_up_service.h"
#include "tasks/get_mail_start.h"
#include "tasks/get_mail_task.h"
#include "tasks/send_mail_support.h"
#include "tasks/ui/get_mail_window.h"
#include "tasks/ui/send_mail_windows.h"
#include "transport/account_store.h"
#include "transport/hang_up_countdown.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::FakeDialUpService;

// Runs the main window's hang-up bar against a fake dial-up service and checks what the bar shows
// and whether a connection was hung up. SetUp switches HangUpAfterOp on, then each test opens the
// window, lets an operation end, either through HangUpAfterOperation or through a task's own end,
// and reads the bar and the service's hung_up list. Where a countdown has to run, the test
// shortens the timer's interval and lets Qt events pass, so the bar's own timer does the counting.
class MainWindowDialUpTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    IniFile options = OptionsFile();
    options.WriteBool("Options", "HangUpAfterOp", true);
  }

  HangUpBar* Bar() const { return window_->HangUpPanel(); }

  // Runs the countdown's timer quickly until the bar goes, noting each text
  // it showed on the way.
  std::vector<std::string> TextsUntilHidden() {
    std::vector<std::string> texts;
    // The condition below runs many times between two ticks, so a text is added only when it
    // differs from the last one noted.
    auto note = [&] {
      std::string text = Bar()->text().toStdString();
      if (texts.empty() || texts.back() != text) texts.push_back(text);
    };
    // Taken before events run, so the starting text is noted even if the first tick comes at once.
    note();
    Bar()->Timer()->setInterval(40);
    testing::RunQtUntil([&] {
      note();
      return Bar()->isHidden();
    });
    note();
    return texts;
  }

  // Outlives the window: the fixture's TearDown destroys the window before the members go.
  FakeDialUpService service_;
};

TEST_F(MainWindowDialUpTest, TheCountdownShowsFiveToZeroAndThenHangsUp) {
  OpenWindow();
  EXPECT_TRUE(Bar()->isHidden());
  window_->HangUpAfterOperation();
  ASSERT_TRUE(Bar()->isVisible());
  EXPECT_EQ(Bar()->text(), "Hanging up in 5 seconds... (click to preserve connection)");
  EXPECT_TRUE(Bar()->Timer()->isActive());
  // Read before TextsUntilHidden replaces the interval with 40 ms.
  EXPECT_EQ(Bar()->Timer()->interval(), 1000);
  EXPECT_TRUE(service_.hung_up.empty());

  // Six texts, for 5 down to 0: the zero is shown too before the bar goes.
  std::vector<std::string> expected;
  for (int n = 5; n >= 0; --n) expected.push_back(HangUpCountdownText(n));
  EXPECT_EQ(TextsUntilHidden(), expected);
  EXPECT_FALSE(Bar()->Timer()->isActive());
  EXPECT_EQ(service_.hung_up, std::vector<std::string>{"/ppp/1"});
  EXPECT_TRUE(errors_.errors.empty());
}

TEST_F(MainWindowDialUpTest, AClickKeepsTheConnectionAndTheNextEndCountsAgain) {
  OpenWindow();
  window_->HangUpAfterOperation();
  Bar()->Timer()->setInterval(40);
  // Waits for the 3, so the click lands in the middle of a running countdown.
  ASSERT_TRUE(testing::RunQtUntil([&] { return Bar()->text() == QString::fromStdString(HangUpCountdownText(3)); }));
  QTest::mouseClick(Bar(), Qt::LeftButton);
  EXPECT_TRUE(Bar()->isHidden());
  EXPECT_FALSE(Bar()->Timer()->isActive());
  // At 40 ms a tick, 400 ms is about ten ticks, more than the countdown needs, so a timer still
  // running would have hung up by now.
  QTest::qWait(400);
  EXPECT_TRUE(service_.hung_up.empty());

  window_->HangUpAfterOperation();
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_EQ(Bar()->text(), QString::fromStdString(HangUpCountdownText(5)));
  TextsUntilHidden();
  // One hang-up in all, from the second countdown; the one that was clicked away added none.
  EXPECT_EQ(service_.hung_up.size(), 1u);
}

TEST_F(MainWindowDialUpTest, WithoutWaitingOrWithoutServiceNoBarIsShown) {
  OpenWindow();
  // Written after the window opened: the test passes only if the option is read when the operation
  // ends.
  OptionsFile().WriteBool("Options", "WaitBeforeHangup", false);
  window_->HangUpAfterOperation();
  EXPECT_TRUE(Bar()->isHidden());
  EXPECT_EQ(service_.hung_up.size(), 1u);

  OptionsFile().WriteBool("Options", "WaitBeforeHangup", true);
  service_.available = false;
  window_->HangUpAfterOperation();
  EXPECT_TRUE(Bar()->isHidden());
  // Still the one hang-up from the first half: without a service nothing is added, and no error is
  // reported.
  EXPECT_EQ(service_.hung_up.size(), 1u);
  EXPECT_TRUE(errors_.errors.empty());
}

// A POP3 server with an empty mailbox: the mail check ends without errors.
testing::ScriptedServer::Script EmptyPop3Server() {
  return [](testing::ScriptedConnection& connection) {
    connection.Send("+OK ready\r\n");
    for (;;) {
      std::string line = connection.ReadLine();
      if (connection.Closed()) return;
      if (line.rfind("STAT", 0) == 0) {
        connection.Send("+OK 0 0\r\n");
      } else if (line.rfind("QUIT", 0) == 0) {
        connection.Send("+OK bye\r\n");
        connection.WaitForClose();
        return;
      } else if (line.rfind("USER", 0) == 0 || line.rfind("PASS", 0) == 0) {
        connection.Send("+OK\r\n");
      } else {
        // Optional commands, CAPA for instance, are refused here, and the check must still end
        // without errors.
        connection.Send("-ERR not here\r\n");
      }
    }
  };
}

TEST_F(MainWindowDialUpTest, AMailCheckOrASendThatWentWellStartsTheCountdown) {
  testing::ScriptedServer server(EmptyPop3Server());
  AccountRecord account;
  account.AccountName = "Home";
  account.POP3Server = "127.0.0.1";
  account.POP3Port = std::to_string(server.Port());
  account.UserID = "user";
  account.Password = "secret";
  ASSERT_TRUE(WriteAccountProperties(account));
  QtEventLoop loop;
  InstallEventLoop(&loop);
  OpenWindow();

  window_->CheckForNewMail(false);
  ASSERT_NE(RunningGetMailTask(), nullptr);
  EXPECT_TRUE(testing::RunQtUntil([] { return RunningGetMailTask() == nullptr; }));
  EXPECT_TRUE(errors_.errors.empty());
  EXPECT_TRUE(Bar()->isVisible());
  // Stops the mail check's countdown, so that the bar seen below can only come from the send.
  Bar()->Countdown().Cancel();

  SendTaskRegistry send_tasks(*window_data_);
  window_->AttachSendTasks(send_tasks);
  // Calls the hook the send windows use at a task's end; no mail is sent.
  window_->SendWindows()->Host().hang_up();
  EXPECT_TRUE(Bar()->isVisible());
  // The loop, the server and the send tasks are locals that die before TearDown runs, so the
  // window that uses them is destroyed here, and the loop is uninstalled only after it.
  window_->close();
  window_.reset();
  InstallEventLoop(nullptr);
}

}  // namespace
}  // namespace tw
