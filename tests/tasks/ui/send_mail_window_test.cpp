// The send window as the user sees it, driven by real send tasks against
// scripted SMTP servers on the Qt event loop: the rows, log, counter and
// errors it shows, what it leaves to the main window (tray, status panel,
// sounds, hang-up), and closing it while a transfer runs.
#include "tasks/ui/send_mail_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/ui/qt_event_loop.h"
#include "support/qt_app.h"
#include "tasks/send_fixture.h"
#include "tasks/ui/send_mail_windows.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::ScriptedServer;
using Keys = std::vector<std::string>;

// One row of the communications log as the user sees it. The colour is the foreground's QColor
// name, which is in lower case, so expected values have to be written that way too.
struct ShownLine {
  std::string text;
  std::string colour;  // "#rrggbb"
};

// Runs real send tasks with the registry and window set the program uses. What they ask of the
// main window is recorded in order in tray_, status_, sounds_ and hang_ups_, so a test can compare
// whole sequences.
class SendMailWindowTest : public testing::SendFixture {
 protected:
  void SetUp() override {
    testing::EnsureQtApplication();
    SendFixture::SetUp();
    InstallEventLoop(&qt_loop_);
    // Built on data_, so it waits until the base fixture has finished its own set-up.
    state_ = std::make_unique<ProgramState>(data_);
  }
  void TearDown() override {
    // The reverse of the order of construction: the windows were given the registry and the state,
    // so they have to go before either. A test may already have dropped windows_; resetting an
    // empty pointer does nothing.
    windows_.reset();
    send_tasks_.reset();
    state_.reset();
    SendFixture::TearDown();
  }

  // The program's wiring, with the main window's side recorded.
  SendMailWindows& Windows() {
    // Built at the first call, so a test can adjust settings_ beforehand; later calls return the
    // same object. After windows_.reset() another call would also replace send_tasks_ and destroy
    // its tasks, so a test that drops the windows must use send_tasks_ directly from then on.
    if (!windows_) {
      send_tasks_ = std::make_unique<SendTaskRegistry>(data_, settings_);
      windows_ = std::make_unique<SendMailWindows>(*send_tasks_, *state_);
      SendWindowHost& host = windows_->Host();
      // Image number and tip are joined into one entry, such as "29 Sending mail - Corvane
      // Tidewing", so that one comparison covers both.
      host.tray_state = [this](int image, const std::string& tip) {
        tray_.push_back(std::to_string(image) + " " + tip);
      };
      host.main_status = [this](const std::string& text) { status_.push_back(text); };
      host.play_sound = [this](const std::string& key) { sounds_.push_back(key); };
      host.hang_up = [this] { ++hang_ups_; };
    }
    return *windows_;
  }

  static std::vector<ShownLine> Lines(const QListWidget& list) {
    std::vector<ShownLine> lines;
    for (int row = 0; row < list.count(); ++row)
      lines.push_back({list.item(row)->text().toStdString(), list.item(row)->foreground().color().name().toStdString()});
    return lines;
  }
  static Keys ErrorRows(const TfrmSendMail& window) {
    QString text = window.ErrorRows()->toPlainText();
    Keys rows;
    // Splitting an empty string yields one empty row, not none, so without this a window free of
    // errors would never compare equal to an empty list.
    if (text.isEmpty()) return rows;
    for (const QString& row : text.split(QLatin1Char('\n'))) rows.push_back(row.toStdString());
    return rows;
  }
  static std::vector<SendRowState> RowStates(const TfrmSendMail& window) {
    std::vector<SendRowState> states;
    for (int row = 0; row < window.QueueRows()->topLevelItemCount(); ++row)
      states.push_back(TfrmSendMail::RowState(*window.QueueRows(), row));
    return states;
  }

  QtEventLoop qt_loop_;
  // Declared in order of dependence, so that destruction, which runs in reverse, also takes the
  // windows before the tasks and the tasks before the state.
  std::unique_ptr<ProgramState> state_;
  std::unique_ptr<SendTaskRegistry> send_tasks_;
  std::unique_ptr<SendMailWindows> windows_;
  Keys tray_, status_, sounds_;
  int hang_ups_ = 0;
};

TEST_F(SendMailWindowTest, ShowsASendThatWentWellThenClosesItself) {
  ScriptedServer server(testing::WillingSmtpServer());
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "bob@example.org", "Quarterly figures")},
         {"TW35Msg_2", Outgoing("Work", "carol@example.org", "Lunch")}});
  settings_.close_delay_ms = 1500;  // time to look at the finished window
  ASSERT_TRUE(SendAllUnsent(Windows().Registry()));
  ASSERT_EQ(Windows().Windows().size(), 1u);
  QPointer<TfrmSendMail> window = Windows().Windows().front();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Corvane Tidewing - Sending mail");
  // The condition dereferences window, so the close delay set above has to keep the window alive
  // until the loop has seen this text.
  ASSERT_TRUE(testing::RunQtUntil([&] { return window->OperationLine()->text() == "All tasks completed."; }));

  EXPECT_EQ(window->AccountValue()->text(), "Work");
  EXPECT_EQ(window->CounterLine()->text(), "Sending message #2 out of a total of 2.");
  EXPECT_EQ(window->ConnectionLine()->text(), "Disconnected");
  // The bar and its label are back at zero once the work is done; they don't stay at the last
  // message's full mark.
  EXPECT_EQ(window->Progress()->value(), 0);
  EXPECT_EQ(window->PercentLabel()->text(), "0%");
  ASSERT_EQ(window->QueueRows()->topLevelItemCount(), 2);
  EXPECT_EQ(window->QueueRows()->topLevelItem(0)->text(0), "Quarterly figures");
  EXPECT_EQ(window->QueueRows()->topLevelItem(1)->text(0), "Lunch");
  EXPECT_EQ(RowStates(*window), (std::vector<SendRowState>{SendRowState::kDone, SendRowState::kDone}));
  EXPECT_EQ(ErrorRows(*window), Keys{});

  // The dialogue in its colours; the message transfers themselves are not logged.
  std::vector<ShownLine> log = Lines(*window->CommunicationsLog());
  // Gives the colour of the first line with this text, or "not shown", so that presence and colour
  // are checked in one comparison.
  auto shown = [&log](const std::string& text) {
    for (const ShownLine& line : log)
      if (line.text == text) return line.colour;
    return std::string("not shown");
  };
  // Replies of the server are green, commands of the client blue, and the program's own remarks
  // black.
  EXPECT_EQ(shown("220 test ESMTP"), "#008000");
  EXPECT_EQ(shown("Sending queued msg #2"), "#000000");
  EXPECT_EQ(shown("QUIT"), "#0000ff");
  EXPECT_EQ(shown("221 bye"), "#008000");
  EXPECT_EQ(shown("MAIL FROM:<alice@example.org>"), "not shown");
  EXPECT_EQ(shown("Hello,"), "not shown");

  // With no errors the window goes by itself after the delay, and its task leaves the registry
  // with it.
  ASSERT_TRUE(testing::RunQtUntil([&] { return window.isNull(); }));
  EXPECT_TRUE(Windows().Windows().empty());
  EXPECT_TRUE(Windows().Registry().Tasks().empty());
  EXPECT_EQ(tray_, (Keys{"29 Sending mail - Corvane Tidewing", "28 Corvane Tidewing"}));
  EXPECT_EQ(status_, (Keys{"Connecting...", "Connected", "Disconnected", " 2 email(s) sent."}));
  // One sound and one hang-up for the whole run, not one for each of the two messages.
  EXPECT_EQ(sounds_, Keys{"MailSentSound"});
  EXPECT_EQ(hang_ups_, 1);
  EXPECT_EQ(KeysInFile(sent_items_), (Keys{"TW35Msg_1", "TW35Msg_2"}));
}

TEST_F(SendMailWindowTest, ARefusedMessageLeavesTheWindowOnItsErrorsUntilTheUserClosesIt) {
  ScriptedServer server(testing::WillingSmtpServer());
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "bob@example.org", "one")},
         {"TW35Msg_2", Outgoing("Work", "refused@example.org", "two")},
         {"TW35Msg_3", Outgoing("Work", "carol@example.org", "three")}});
  SendAllUnsent(Windows().Registry());
  ASSERT_EQ(Windows().Windows().size(), 1u);
  QPointer<TfrmSendMail> window = Windows().Windows().front();
  // Unlike a clean run, a failed one comes to rest in this state and starts no closing delay, so
  // the window can be examined at leisure.
  ASSERT_TRUE(testing::RunQtUntil([&] { return window->Task().State() == SendTaskState::kShowingErrors; }));

  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Pages()->currentIndex(), TfrmSendMail::kErrorsTab);
  EXPECT_EQ(window->Pages()->tabText(TfrmSendMail::kErrorsTab), "Errors");
  EXPECT_EQ(ErrorRows(*window), Keys{"Err #550: 5.1.1 Recipient address rejected"});
  // The run ends at the refused message: the third is never tried and keeps its waiting state, and
  // the counter stays at 2 of 3.
  EXPECT_EQ(RowStates(*window), (std::vector<SendRowState>{SendRowState::kDone, SendRowState::kFailed,
                                                           SendRowState::kWaiting}));
  EXPECT_EQ(window->CounterLine()->text(), "Sending message #2 out of a total of 3.");
  EXPECT_FALSE(window->StopButton()->isEnabled());
  EXPECT_EQ(tray_.back(), "31 Errors during mail sending - Tidewing");
  EXPECT_EQ(status_.back(), "Error sending mail");
  EXPECT_EQ(sounds_, Keys{"MailErrorSound"});
  EXPECT_EQ(hang_ups_, 0);
  // Both the refused message and the untried one stay in Unsent; only the first has left it.
  EXPECT_EQ(KeysInFile(unsent_), (Keys{"TW35Msg_2", "TW35Msg_3"}));

  // It stays until the user closes it; then the account's next send gets a new window.
  QApplication::processEvents();
  EXPECT_FALSE(window.isNull());
  EXPECT_TRUE(window->close());
  // close() returning true only means that the window agreed. Its deletion comes later from the
  // event loop, so it has to be waited for.
  ASSERT_TRUE(testing::RunQtUntil([&] { return window.isNull(); }));
  EXPECT_TRUE(Windows().Registry().Tasks().empty());
}

// The close arrives while the client waits for the server's answer to the
// first message: refused, the task told to stop, the message in transfer
// finished and filed, the rest left in Unsent; the window then shows how it
// ended and closes when asked again.
TEST_F(SendMailWindowTest, ClosingDuringATransferIsRefusedAndStopsTheTask) {
  // Shared between the scripted server's callback and the Qt thread, hence atomic.
  std::atomic<bool> holding{false}, release{false};
  ScriptedServer server(testing::WillingSmtpServer("550 refused", [&] {
    holding = true;
    // Holds the reply back until the close has been tried, but for at most 500 times 10 ms, or
    // five seconds, so a test that never sets release still ends. Once release is set, later calls
    // pass straight through.
    for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }));
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "a@example.org", "one")},
         {"TW35Msg_2", Outgoing("Work", "b@example.org", "two")}});

  QPointer<TfrmSendMail> window;
  int close_attempts = 0;
  // Both flags start at the opposite of what is expected, so the test fails if the close is never
  // tried.
  bool closed_during_transfer = true;
  bool running_when_closed = false;
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    // Acts once, and only when the window is known and the server is holding its reply. Only then
    // is the transfer certain to be under way.
    if (!window || !holding || close_attempts > 0) return;
    ++close_attempts;
    // Read before close(), because closing tells the task to stop. The reply is released only
    // after close() has returned, so the transfer can't finish in between.
    running_when_closed = window->Task().TransferRunning();
    closed_during_transfer = window->close();
    release = true;
  });
  closer.start();
  // Wraps the existing hook, which the capture copies before it is replaced. The copy runs first
  // because it creates the window that back() then finds, and its observer is passed on so that
  // the task still reports to that window. This way window is set as soon as the task has one, not
  // only when SendAllUnsent returns.
  Windows().Registry().observe_new_task = [this, &window, wiring = Windows().Registry().observe_new_task](
                                              TSendMailTask& task) {
    SendTaskObserver* observer = wiring(task);
    window = Windows().Windows().back();
    return observer;
  };
  SendAllUnsent(Windows().Registry());
  ASSERT_TRUE(testing::RunQtUntil([&] { return window && window->Task().State() == SendTaskState::kShowingErrors; }));

  EXPECT_EQ(close_attempts, 1);
  EXPECT_TRUE(running_when_closed);
  EXPECT_FALSE(closed_during_transfer);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(ErrorRows(*window), Keys{"Mail transfer cancelled."});
  std::vector<ShownLine> log = Lines(*window->CommunicationsLog());
  auto stopping = std::find_if(log.begin(), log.end(), [](const ShownLine& l) { return l.text == "Stopping all tasks"; });
  ASSERT_NE(stopping, log.end());
  EXPECT_EQ(stopping->colour, "#ff0000");
  // The message being transferred when the close came was still completed and filed; only the
  // second stayed behind.
  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_1"});
  EXPECT_EQ(KeysInFile(unsent_), Keys{"TW35Msg_2"});

  // No transfer is running any more, so the same request is now accepted.
  EXPECT_TRUE(window->close());
  ASSERT_TRUE(testing::RunQtUntil([&] { return window.isNull(); }));
}

TEST_F(SendMailWindowTest, HideMinimisesAndStopEndsTheWorkAfterTheCurrentStep) {
  ScriptedServer server(testing::WillingSmtpServer());
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "a@example.org", "one")},
         {"TW35Msg_2", Outgoing("Work", "b@example.org", "two")}});
  settings_.next_message_delay_ms = 200;
  SendAllUnsent(Windows().Registry());
  QPointer<TfrmSendMail> window = Windows().Windows().front();
  window->HideButton()->click();
  EXPECT_TRUE(window->isMinimized());
  // The event loop has not been run by this test since the send was started, so the stop arrives
  // before the first message goes out. That is why both messages are still in Unsent at the end.
  window->StopButton()->click();
  ASSERT_TRUE(testing::RunQtUntil([&] { return window->Task().State() == SendTaskState::kShowingErrors; }));

  EXPECT_FALSE(window->isMinimized());  // its errors are brought back into view
  EXPECT_EQ(ErrorRows(*window), Keys{"Mail transfer cancelled."});
  EXPECT_EQ(KeysInFile(unsent_), (Keys{"TW35Msg_1", "TW35Msg_2"}));
}

// The offline question reads and clears the program's flag.
TEST_F(SendMailWindowTest, SendingWhileOfflineAsksAndGoesOnlineOnYes) {
  ScriptedServer server(testing::WillingSmtpServer());
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "a@example.org", "one")},
         {"TW35Msg_2", Outgoing("Work", "b@example.org", "two")}});
  state_->SetOffline(true);
  // Used in order, one for each call below: the No opens no window and leaves the program offline,
  // the Yes clears the flag and lets the send begin.
  prompt_.answers = {PromptAnswer::kNo, PromptAnswer::kYes};

  SendAllUnsent(Windows().Registry());
  EXPECT_TRUE(Windows().Windows().empty());
  EXPECT_TRUE(state_->Offline());

  SendAllUnsent(Windows().Registry());
  EXPECT_FALSE(state_->Offline());
  ASSERT_TRUE(testing::RunQtUntil([&] { return Windows().Registry().Tasks().empty(); }));
  EXPECT_EQ(prompt_.asked.size(), 2u);
  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_2"});
  EXPECT_EQ(KeysInFile(unsent_), Keys{"TW35Msg_1"});
}

// The windows go with their owner (the main window) while the tasks, which
// belong to the program, stay; a task then reports to nobody.
TEST_F(SendMailWindowTest, WindowsGoWithTheirOwnerAndTheTasksReportToNobody) {
  // Nobody listens on this port, so the task fails at connecting and ends in its error state
  // without needing a server.
  AddAccount("Work", testing::ClosedPort());
  Queue({{"TW35Msg_1", Outgoing("Work", "a@example.org", "one")}});
  TQDB* unsent = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(unsent_, "test", unsent));
  DoSendMessageExt(Windows().Registry(), unsent_, "TW35Msg_1", *unsent, false);  // queued, not started
  // The mailbox is given back before the task starts, so the queued message doesn't depend on this
  // test keeping it open.
  data_.ReleaseMailbox(unsent);
  ASSERT_EQ(Windows().Windows().size(), 1u);
  QPointer<TfrmSendMail> window = Windows().Windows().front();
  EXPECT_FALSE(window->isVisible());  // invisible until it starts
  EXPECT_EQ(window->AccountValue()->text(), "No account in use");
  // One message is queued but none has been begun, hence #0 of 1.
  EXPECT_EQ(window->CounterLine()->text(), "Sending message #0 out of a total of 1.");

  // Drops the windows alone. They are gone as soon as this returns, without a turn of the event
  // loop.
  windows_.reset();
  EXPECT_TRUE(window.isNull());
  ASSERT_EQ(send_tasks_->Tasks().size(), 1u);
  // The hook has to be cleared along with the windows; otherwise the next new task would call into
  // an object that no longer exists.
  EXPECT_FALSE(send_tasks_->observe_new_task);
  send_tasks_->StartAllSendWindows();
  ASSERT_TRUE(testing::RunQtUntil([&] { return !send_tasks_->AnySending(); }));
  // The task goes through its states without an observer and stays in the registry with its
  // errors.
  EXPECT_EQ(send_tasks_->Tasks().front()->State(), SendTaskState::kShowingErrors);
}

}  // namespace
}  // namespace tw
