// The main window's ways of starting the get-mail task: the periodic check,
// "Check mail using...", the tray's per-account items, the start-up check, a
// later start's request, and the "Working offline" question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include "app/ui/qt_event_loop.h"
#include "mainwindow/ui/main_window_fixture.h"
#include "tasks/get_mail_new_mail.h"
#include "tasks/get_mail_start.h"
#include "tasks/get_mail_task.h"
#include "tasks/get_mail_texts.h"
#include "tasks/ui/get_mail_window.h"
#include "transport/account_store.h"
#include "transport/scripted_server.h"
#include "transport/ui/account_selection_dialog.h"

namespace tw {
namespace {

// Starts mail checks from the main window in its various ways and checks which accounts the task
// gets, whether it runs in single account mode and whether its window shows. SetUp stores two
// accounts whose ports refuse connections, so a task comes to its end without a server. The tests
// open the window, call one entry point and then read RunningGetMailTask and the window's
// GetMailWindow. The running task is reached through a free function and not through the fixture,
// so TearDown ends it before the main window goes and a later test starts with none.
class MainWindowGetMailTest : public testing::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    InstallEventLoop(&loop_);
    // The new-mail counters are reached through the free function NewMail and not held by the
    // window, so what an earlier test left is cleared.
    ResetNewMailIndicator();
    // Accounts where nothing listens: every task ends at once, with errors.
    AddAccount("First");
    // The order matters: tests expect the accounts as First, Second, and the selection dialog's
    // row 1 to be Second.
    AddAccount("Second");
  }
  void TearDown() override {
    // Comes first because it needs the main window to reach the task's window, which the base
    // TearDown destroys; the event loop is taken away last, after everything that ran on it.
    FinishTask();
    MainWindowFixture::TearDown();
    InstallEventLoop(nullptr);
  }

  void AddAccount(const std::string& name) {
    AccountRecord record;
    record.AccountName = name;
    record.POP3Server = "127.0.0.1";
    record.POP3Port = std::to_string(testing::ClosedPort());
    record.UserID = "user";
    record.Password = "secret";
    ASSERT_TRUE(WriteAccountProperties(record));
  }

  // Lets the running task end, then closes its window as the user would.
  void FinishTask() {
    GetMailTask* task = RunningGetMailTask();
    if (task == nullptr) return;
    // Two waits, because a task that has ended can still be the running one while its window stays
    // open with the errors: first for its end, then, once the window is closed, for it to go.
    QTest::qWaitFor([&] { return task->Ended(); }, 20000);
    if (TfrmGetMail* window = window_ ? window_->GetMailWindow() : nullptr) window->close();
    QTest::qWaitFor([] { return RunningGetMailTask() == nullptr; }, 5000);
  }

  // A member, so that it lives until TearDown has uninstalled it.
  QtEventLoop loop_;
};

TEST_F(MainWindowGetMailTest, ThePeriodicCheckStartsAHiddenTaskAndNotASecondOne) {
  OpenWindow();
  // Called directly, as the timer's tick would; the real interval is counted in minutes.
  window_->OnMailCheckTimer();
  GetMailTask* task = RunningGetMailTask();
  ASSERT_NE(task, nullptr);
  TfrmGetMail* view = window_->GetMailWindow();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(task->Accounts(), (std::vector<std::string>{"First", "Second"}));
  EXPECT_FALSE(task->SingleAccountMode());

  // A tick while a check is running changes nothing: the same task and window pointers show that
  // no second one replaced them.
  window_->OnMailCheckTimer();
  EXPECT_EQ(RunningGetMailTask(), task);
  EXPECT_EQ(window_->GetMailWindow(), view);

  // The refused connections end it with errors: the window shows them, and
  // the main window's tray and status bar say so.
  ASSERT_TRUE(QTest::qWaitFor([&] { return task->Ended(); }, 20000));
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(window_->TrayIcon()->property("image").toInt(), kTrayErrorsImage);
  EXPECT_EQ(window_->TrayIcon()->toolTip(), QString(kErrorsTrayText));
  EXPECT_FALSE(window_->StatusPanel(1)->text().isEmpty());
}

TEST_F(MainWindowGetMailTest, TheTimerFollowsTheOptions) {
  struct Case {
    const char* verify_mail;  // nullptr: the key is missing
    const char* interval;
    bool active;
    int interval_ms;
  };
  // With no keys the timer runs every 5 minutes, 300000 ms. An interval of 0 is raised to one
  // minute, 60000 ms. VerifyMail 0 stops the timer, yet its interval is still set, to 2 minutes or
  // 120000 ms.
  for (const Case& c : {Case{nullptr, nullptr, true, 5 * 60000}, Case{"1", "2", true, 2 * 60000},
                        Case{"1", "0", true, 60000}, Case{"0", "2", false, 2 * 60000}}) {
    IniFile options = OptionsFile();
    // Removes what the case before wrote, so that a nullptr really means a missing key. The
    // options must be in place before OpenWindow, which builds a new window for each case.
    options.EraseSection("Options");
    if (c.verify_mail) options.WriteString("Options", "VerifyMail", c.verify_mail);
    if (c.interval) options.WriteString("Options", "VerifyMailInterval", c.interval);
    OpenWindow();
    EXPECT_EQ(window_->MailCheckTimer()->isActive(), c.active) << c.interval;
    EXPECT_EQ(window_->MailCheckTimer()->interval(), c.interval_ms) << c.interval;
  }
}

TEST_F(MainWindowGetMailTest, CheckMailUsingStartsSingleAccountModeForTheChosenAccount) {
  OpenWindow();
  // Queued before CheckMailUsing, because that call blocks in the modal dialog's own event loop;
  // the timer fires inside it and answers the dialog.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<AccountSelectionDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Rows count from zero, so this is Second.
    dialog->List()->setCurrentRow(1);
    dialog->OkButton()->click();
  });
  window_->CheckMailUsing();
  GetMailTask* task = RunningGetMailTask();
  ASSERT_NE(task, nullptr);
  EXPECT_TRUE(task->SingleAccountMode());
  EXPECT_EQ(task->Accounts(), std::vector<std::string>{"Second"});
  EXPECT_TRUE(window_->GetMailWindow()->isVisible());
}

TEST_F(MainWindowGetMailTest, TheTrayChecksOneAccountByItsStoredName) {
  // Qt reads a single ampersand in a menu text as a shortcut mark, so the caption needs it doubled
  // as R&&D, while the task must be given the stored name R&D.
  AddAccount("R&D");
  OpenWindow();
  QMenu* menu = window_->ReceiveMenu();
  window_->FillReceiveMenu(menu);
  QStringList captions;
  QAction* rnd = nullptr;
  for (QAction* action : menu->actions()) {
    captions << action->text();
    if (action->text() == "R&&D") rnd = action;
  }
  // The entry without text stands between the check on all accounts and the single ones.
  EXPECT_EQ(captions, (QStringList{"&Check on all accounts", "", "First", "Second", "R&&D"}));
  ASSERT_NE(rnd, nullptr);
  rnd->trigger();
  ASSERT_NE(RunningGetMailTask(), nullptr);
  EXPECT_EQ(RunningGetMailTask()->Accounts(), std::vector<std::string>{"R&D"});
}

TEST_F(MainWindowGetMailTest, TheTrayMenuSaysWhenThereIsNoAccount) {
  OpenWindow();
  OptionsFile();
  // The accounts go after the window has opened, so the menu has to read the store when it is
  // filled and not when the window is built.
  ASSERT_TRUE(DeleteAccount("First"));
  ASSERT_TRUE(DeleteAccount("Second"));
  window_->FillReceiveMenu(window_->ReceiveMenu());
  QList<QAction*> actions = window_->ReceiveMenu()->actions();
  // The check on all accounts, the entry without text, and the notice at index 2, where the first
  // account would otherwise stand.
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[2]->text(), "No accounts present");
  EXPECT_FALSE(actions[2]->isEnabled());
}

// The "Working offline" question: asked only by a start the user made, and
// only Yes goes online and starts the task.
struct OfflineCase {
  const char* name;
  bool user_started;
  PromptAnswer answer;
  bool started;
};

// Built on the mail fixture, so the accounts, the event loop and the clean-up of a running task
// apply to each case.
class OfflineStartTest : public MainWindowGetMailTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineStartTest, AsksOnlyForTheUsersStartAndStartsOnlyOnYes) {
  OpenWindow();
  window_state_->SetOffline(true);
  prompt_.answers = {GetParam().answer};
  if (GetParam().user_started)
    window_->CheckForNewMail(false);
  else
    window_->OnMailCheckTimer();
  EXPECT_EQ(prompt_.asked.size(), GetParam().user_started ? 1u : 0u);
  // rfind with position 0 tests for a prefix: the question must begin with the caption, whatever
  // follows it.
  if (!prompt_.asked.empty()) EXPECT_EQ(prompt_.asked[0].rfind(kWorkingOfflineCaption, 0), 0u);
  EXPECT_EQ(RunningGetMailTask() != nullptr, GetParam().started);
  // Online and started go together: where the task starts the window has left offline mode and its
  // action is unchecked, otherwise both stay as they were.
  EXPECT_EQ(window_->Offline(), !GetParam().started);
  EXPECT_EQ(window_->Action("workOffline")->isChecked(), !GetParam().started);
}

// The periodic case has a Yes ready, so if it asked after all, the task would start and the test
// would notice.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineStartTest,
    ::testing::Values(OfflineCase{"PeriodicCheckStaysOffline", false, PromptAnswer::kYes, false},
                      OfflineCase{"UserSaysNo", true, PromptAnswer::kNo, false},
                      OfflineCase{"UserSaysYes", true, PromptAnswer::kYes, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The start-up check: asked for by "-checkmail" or by CheckForMailOnStartup;
// hidden exactly when the main window was not shown.
struct StartupCase {
  const char* name;
  bool check_mail_flag;
  // Stored as CheckForMailOnStartup; either this or the flag is enough to start the check.
  bool option;
  bool window_shown;
  bool started;
};

class StartupCheckTest : public MainWindowGetMailTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupCheckTest, StartsWhenAskedAndHidesWithTheMainWindow) {
  OptionsFile().WriteBool("Options", "CheckForMailOnStartup", GetParam().option);
  OpenWindow();
  window_->StartupMailCheck(GetParam().check_mail_flag, GetParam().window_shown);
  // An assertion, because the lines below use the task and its window; a case that starts nothing
  // stops at the return.
  ASSERT_EQ(RunningGetMailTask() != nullptr, GetParam().started);
  if (!GetParam().started) return;
  EXPECT_EQ(window_->GetMailWindow()->isVisible(), GetParam().window_shown);
  EXPECT_EQ(RunningGetMailTask()->Accounts().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupCheckTest,
                         ::testing::Values(StartupCase{"NothingAsked", false, false, true, false},
                                           StartupCase{"CheckMailSwitch", true, false, true, true},
                                           StartupCase{"OptionInTray", false, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowGetMailTest, ALaterStartsCheckMailRequestStartsAShownTask) {
  OpenWindow();
  window_->CheckMailFromLaterStart();
  ASSERT_NE(RunningGetMailTask(), nullptr);
  EXPECT_FALSE(RunningGetMailTask()->SingleAccountMode());
  EXPECT_TRUE(window_->GetMailWindow()->isVisible());
}

TEST_F(MainWindowGetMailTest, FocusingAnUnreadMessageResetsTheNewMailIndicator) {
  // The read field keeps its default of false, so the only row is an unread message.
  SeedMessages(Mailbox("Inbox"), {{.key = "TW35Msg_1", .subject = "New"}});
  OpenWindow();
  // Sets the counters and the tray by hand to a state with three new mails, so no mail check has
  // to run.
  NewMail().total = 3;
  NewMail().pending = true;
  window_->SetTrayState(kTrayNewMailImage, "3 new email(s) - Corvane Tidewing");
  Select(Mailbox("Inbox"));
  // The first row given becomes the current one, and it is this focus that must reset the
  // indicator.
  SelectRows({0});
  EXPECT_EQ(NewMail().total, 0);
  EXPECT_FALSE(NewMail().pending);
  EXPECT_EQ(window_->TrayIcon()->property("image").toInt(), kTrayIdleImage);
}

}  // namespace
}  // namespace tw
