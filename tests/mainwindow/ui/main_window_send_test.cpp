// The main window's ways into sending, against scripted SMTP servers on the
// Qt event loop: "&Send now" on the selected rows of Unsent, "Send unsent
// messages" from the menu and the tray, "Redirect to...", and what the send
// windows show in the main window's tray icon and status bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>

#include "app/ui/qt_event_loop.h"
#include "compose/ui/redirect_dialog.h"
#include "mainwindow/ui/main_window_fixture.h"
#include "tasks/send_mail_support.h"
#include "tasks/ui/send_mail_window.h"
#include "tasks/ui/send_mail_windows.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::ScriptedServer;
using Keys = std::vector<std::string>;

// Counts lines that are exactly "DATA". An SMTP client sends that command once per message
// transfer, so the count tells how many messages a server was asked to take. The lines include
// message text as well as commands, so a body line of just DATA would count too.
size_t DataCommands(const std::vector<std::string>& lines) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), "DATA"));
}

// Runs real send tasks on the Qt event loop, each against a scripted server on 127.0.0.1. A test
// adds its accounts and seeds the mailboxes first, then calls OpenWindowWithSending(), starts
// sending through an action or a window method, and turns the loop until the registry holds no
// task.
class MainWindowSendTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    InstallEventLoop(&qt_loop_);
    // With the pauses at zero a test does not sit them out. The 5000 ms limits still leave a slow
    // machine time to answer.
    settings_.next_message_delay_ms = 0;
    settings_.end_delay_ms = 0;
    settings_.close_delay_ms = 0;
    settings_.reply_timeout_ms = 5000;
    settings_.connect_timeout_ms = 5000;
  }
  // Takes things down in the reverse order of their dependence: the window with its send windows,
  // then the tasks, then the event loop they ran on, and the base fixture last.
  void TearDown() override {
    // The window's send windows go with it, before the tasks they show.
    if (window_) window_->close();
    window_.reset();
    send_tasks_.reset();
    // qt_loop_ is a member and dies with the fixture, so its address must not stay installed after
    // the test.
    InstallEventLoop(nullptr);
    MainWindowFixture::TearDown();
  }

  // The window is opened first because the registry is built on *window_data_ and is then attached
  // to *window_.
  void OpenWindowWithSending() {
    OpenWindow();
    send_tasks_ = std::make_unique<SendTaskRegistry>(*window_data_, settings_);
    window_->AttachSendTasks(*send_tasks_);
  }

  static void AddAccount(const std::string& name, int port) {
    IniFile accounts(AppLocations().accounts_file);
    accounts.WriteString(name, "Email", "ann@" + name + ".example.org");
    accounts.WriteString(name, "SMTPServer", "127.0.0.1");
    accounts.WriteString(name, "SMTPPort", std::to_string(port));
  }

  // The day decides the place in the list, where the newest stands first. The key stays empty
  // because the tests pass the keys to SeedMessages separately.
  cTW3Message Outgoing(const std::string& account, const std::string& to, int day) {
    cTW3Message message = Make({"", "to " + to, true, day});
    message.Account = account;
    message.SendTo = to;
    return message;
  }

  // Turns the Qt loop until the registry lists no task. Callers assert on the result, since the
  // checks after it read the files and server lines that finished tasks leave behind.
  bool RunUntilSent() {
    return testing::RunQtUntil([this] { return send_tasks_->Tasks().empty(); });
  }

  // These are plain pointers, and a send window can be destroyed once its task is over. Code that
  // holds one while the loop turns until then needs a QPointer, as the two-account test does.
  std::vector<TfrmSendMail*> SendWindows() const { return window_->SendWindows()->Windows(); }

  // Members are destroyed in reverse order, so the tasks would go before the loop and settings
  // declared above them even if TearDown had not reset them.
  QtEventLoop qt_loop_;
  SendTaskSettings settings_;
  std::unique_ptr<SendTaskRegistry> send_tasks_;
};

// Selects the first and last of three rows, so that sending the whole mailbox or a continuous
// range would show up as a wrong queue.
TEST_F(MainWindowSendTest, SendNowIsOfferedOnlyInUnsentAndQueuesExactlyTheSelectedRows) {
  ScriptedServer server(testing::WillingSmtpServer());
  AddAccount("Home", server.Port());
  SeedMessages(Mailbox("Unsent"),
               {Outgoing("Home", "a@example.org", 1), Outgoing("Home", "b@example.org", 2),
                Outgoing("Home", "c@example.org", 3)},
               {"TW35Msg_1", "TW35Msg_2", "TW35Msg_3"});
  SeedMessages(Mailbox("Inbox"), {{"TW35Msg_9", "hello"}});
  OpenWindowWithSending();
  QAction* send_now = window_->Action("sendNow");
  window_->SelectInbox();
  EXPECT_FALSE(send_now->isVisible());

  Select(Mailbox("Unsent"));
  ASSERT_EQ(RowKeys(), (Keys{"TW35Msg_3", "TW35Msg_2", "TW35Msg_1"}));  // newest first
  EXPECT_TRUE(send_now->isVisible());
  EXPECT_TRUE(send_now->isEnabled());
  // Rows 0 and 2 are TW35Msg_3 and TW35Msg_1; TW35Msg_2 between them must stay behind.
  SelectRows({0, 2});
  send_now->trigger();

  ASSERT_EQ(SendWindows().size(), 1u);
  // This refers into the running task, so it is read here, before the loop turns and the task can
  // finish.
  const cOutgoingQueue& queue = SendWindows().front()->Task().Queue();
  ASSERT_EQ(queue.Count(), 2);
  EXPECT_EQ(queue.Item(0).Key, "TW35Msg_3");
  EXPECT_EQ(queue.Item(1).Key, "TW35Msg_1");
  ASSERT_TRUE(RunUntilSent());
  EXPECT_EQ(KeysInFile(Mailbox("Unsent")), Keys{"TW35Msg_2"});
  // The queue ran 3, then 1, while the expected list runs 1, 3; it does not show the order of
  // sending.
  EXPECT_EQ(KeysInFile(Mailbox("Sent Items")), (Keys{"TW35Msg_1", "TW35Msg_3"}));
  EXPECT_EQ(DataCommands(server.ReceivedLines()), 2u);
  // The list of Unsent follows what left it.
  ASSERT_TRUE(testing::RunQtUntil([this] { return RowKeys() == Keys{"TW35Msg_2"}; }));
  EXPECT_EQ(window_->StatusPanel(2)->text(), " 2 email(s) sent.");
  EXPECT_EQ(window_->TrayIcon()->property("image").toInt(), 28);
}

// Each account gets a task and a window of its own, and each server must receive just the one
// message of its account.
TEST_F(MainWindowSendTest, SendUnsentMessagesWithTwoAccountsOpensTwoWindows) {
  ScriptedServer home(testing::WillingSmtpServer()), work(testing::WillingSmtpServer());
  AddAccount("Home", home.Port());
  AddAccount("Work", work.Port());
  SeedMessages(Mailbox("Unsent"), {Outgoing("Home", "a@example.org", 1), Outgoing("Work", "b@example.org", 2)},
               {"TW35Msg_1", "TW35Msg_2"});
  OpenWindowWithSending();
  window_->Action("sendUnsent")->trigger();

  std::vector<TfrmSendMail*> windows = SendWindows();
  ASSERT_EQ(windows.size(), 2u);
  // A QPointer turns null when its window is destroyed, which is how the test sees below that both
  // windows have closed themselves.
  QPointer<TfrmSendMail> first = windows[0], second = windows[1];
  EXPECT_EQ(first->AccountValue()->text(), "Home");
  EXPECT_EQ(second->AccountValue()->text(), "Work");
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(first->Task().Queue().Count(), 1);
  EXPECT_EQ(second->Task().Queue().Count(), 1);
  ASSERT_TRUE(RunUntilSent());
  ASSERT_TRUE(testing::RunQtUntil([&] { return first.isNull() && second.isNull(); }));
  EXPECT_EQ(DataCommands(home.ReceivedLines()), 1u);
  EXPECT_EQ(DataCommands(work.ReceivedLines()), 1u);
  EXPECT_EQ(KeysInFile(Mailbox("Sent Items")), (Keys{"TW35Msg_1", "TW35Msg_2"}));
  // The panel shows the count of a single task, so it says 1 although two messages went out.
  EXPECT_EQ(window_->StatusPanel(2)->text(), " 1 email(s) sent.");
}

TEST_F(MainWindowSendTest, TraySendUnsentMailShowsErrorsInTheTrayAndStatusBar) {
  ScriptedServer server(testing::WillingSmtpServer());
  AddAccount("Home", server.Port());
  SeedMessages(Mailbox("Unsent"), {Outgoing("Home", "refused@example.org", 1)}, {"TW35Msg_1"});
  OpenWindowWithSending();
  window_->Action("traySendUnsent")->trigger();
  ASSERT_EQ(SendWindows().size(), 1u);
  TfrmSendMail* send_window = SendWindows().front();
  ASSERT_TRUE(testing::RunQtUntil([&] { return send_window->Task().State() == SendTaskState::kShowingErrors; }));

  EXPECT_EQ(window_->TrayIcon()->property("image").toInt(), 31);
  EXPECT_EQ(window_->TrayIcon()->toolTip(), "Errors during mail sending - Tidewing");
  EXPECT_EQ(window_->StatusPanel(2)->text(), "Error sending mail");
  // A message that was refused stays in Unsent and can be sent again.
  EXPECT_EQ(KeysInFile(Mailbox("Unsent")), Keys{"TW35Msg_1"});
}

// A mail check's follow-up: nothing to send tells it to hang up itself.
TEST_F(MainWindowSendTest, SendUnsentMessagesSaysWhetherUnsentHeldAnything) {
  // Nothing waits in Unsent, so no connection is expected. The account points at a closed port and
  // no server is started.
  AddAccount("Home", testing::ClosedPort());
  OpenWindowWithSending();
  EXPECT_FALSE(window_->SendUnsentMessages());
  EXPECT_TRUE(SendWindows().empty());
}

// The step a mail check takes after fetching when SendMailAfterFetch is on:
// it sends what waits in Unsent, and says so, so that the check leaves the
// hang-up to the send task.
TEST_F(MainWindowSendTest, SendingAfterAFetchSendsTheUnsentMessages) {
  ScriptedServer server(testing::WillingSmtpServer());
  AddAccount("Home", server.Port());
  SeedMessages(Mailbox("Unsent"), {Outgoing("Home", "a@example.org", 1)}, {"TW35Msg_1"});
  OpenWindowWithSending();

  // The result says at once that a task was started; it does not wait for the sending, which runs
  // only when the loop turns below.
  EXPECT_TRUE(window_->SendUnsentAfterFetch());
  ASSERT_EQ(SendWindows().size(), 1u);
  ASSERT_TRUE(RunUntilSent());
  EXPECT_EQ(DataCommands(server.ReceivedLines()), 1u);
  EXPECT_EQ(KeysInFile(Mailbox("Sent Items")), Keys{"TW35Msg_1"});
  // Unsent is empty now: a second fetch has nothing to hand over.
  EXPECT_FALSE(window_->SendUnsentAfterFetch());
}

// A redirected message goes out under the account's address in the envelope, while its From header
// still names the original author. The original stays in the Inbox.
TEST_F(MainWindowSendTest, RedirectToSendsTheFocusedMessageFromItsAccount) {
  ScriptedServer server(testing::WillingSmtpServer());
  AddAccount("Home", server.Port());
  SeedMessages(Mailbox("Inbox"), {{"TW35Msg_9", "hello"}});
  OpenWindowWithSending();
  QAction* redirect = window_->Action("redirect");
  window_->SelectInbox();
  SelectRows({0});
  ASSERT_TRUE(redirect->isEnabled());
  bool asked = false;
  // Must be queued before trigger(), which blocks in the dialog's own modal loop; the timer fires
  // inside that loop. A failed ASSERT in the lambda leaves only the lambda, so `asked` carries the
  // result out to the test.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfrmRedirectEmail*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    asked = true;
    dialog->AddressField()->setText("erin@example.org");
    dialog->SendNowButton()->click();
  });
  redirect->trigger();
  ASSERT_TRUE(asked);
  ASSERT_TRUE(RunUntilSent());
  EXPECT_EQ(KeysInFile(Mailbox("Unsent")), Keys{});
  EXPECT_EQ(KeysInFile(Mailbox("Sent Items")).size(), 1u);
  EXPECT_EQ(KeysInFile(Mailbox("Inbox")), Keys{"TW35Msg_9"});
  std::vector<std::string> lines = server.ReceivedLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "MAIL FROM:<ann@Home.example.org>"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "RCPT TO:<erin@example.org>"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "From: Ann Smith <ann@example.org>"), lines.end());
}

}  // namespace
}  // namespace tw
