// StartGetMail: one task at a time, the "Working offline" question, and no
// account to check.
#include <gtest/gtest.h>

#include "tasks/get_mail_fixture.h"
#include "tasks/get_mail_start.h"
#include "tasks/scripted_mailbox.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::GetMailFixture;
using testing::ScriptedConnection;
using testing::ScriptedServer;

// Stands in for the application around StartGetMail. It hands out the same view for every run and
// notes whether it was asked for hidden. The view belongs to the host, so a started task must be
// gone before the host is.
class RecordingHost : public GetMailHost {
 public:
  TDataMain& Data() override { return data; }
  bool IsOffline() override { return offline; }
  // Changes the flag that IsOffline reads, so a test can tell from `offline` whether going online
  // was requested.
  void GoOnline() override { offline = false; }
  GetMailObserver& CreateView(bool hidden) override {
    views_hidden.push_back(hidden);
    return view;
  }
  void CreateAccount() override { ++create_account_windows; }

  TDataMain data;
  bool offline = false;
  testing::RecordingObserver view;
  std::vector<bool> views_hidden;
  int create_account_windows = 0;
};

// Counts the requests to bring a running task to the front, which the plain recorder does not
// note.
class ShowCountingObserver : public testing::RecordingObserver {
 public:
  void ShowRequested() override { ++shown; }
  int shown = 0;
};

class GetMailStartTest : public GetMailFixture {
 protected:
  void SetUp() override {
    GetMailFixture::SetUp();
    // Nothing listens on this port, so a started task soon ends with errors and then stays until
    // it is closed. That gives the tests a running task without a server.
    AddAccount({.name = "Closed", .port = std::to_string(testing::ClosedPort())});
  }
  // Lets the started task run to its end and go.
  void Finish() {
    // Also called when no task was started: the condition then cannot be met, and the check for
    // null below skips the closing.
    loop_.RunUntil([] { return RunningGetMailTask() && RunningGetMailTask()->Ended(); });
    if (RunningGetMailTask()) RunningGetMailTask()->Close();
    // Closing takes effect through the loop, so this waits until the task is really gone.
    // Otherwise the next start would find it still running, or it could outlive the view of the
    // test.
    loop_.RunUntil([] { return RunningGetMailTask() == nullptr; });
  }
  RecordingHost host_;
};

// Offline: only a caller that may ask does, and only Yes starts the task.
struct OfflineCase {
  // `answer` is what the prompt would reply if asked, `questions` how often it must be asked.
  const char* name;
  bool ask_to_go_online;
  PromptAnswer answer;
  GetMailStartOutcome outcome;
  size_t questions;
};

class OfflineTest : public GetMailStartTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineTest, AsksOnlyWhenAllowedAndStartsOnlyOnYes) {
  host_.offline = true;
  prompt_.answers = {GetParam().answer};
  GetMailStart start;
  start.ask_to_go_online = GetParam().ask_to_go_online;
  EXPECT_EQ(StartGetMail(host_, start), GetParam().outcome);
  EXPECT_EQ(prompt_.asked.size(), GetParam().questions);
  // Checked as a prefix, since the recorded question starts with the caption and goes on with its
  // text. Without a question there is no first entry to look at.
  if (GetParam().questions) EXPECT_EQ(prompt_.asked[0].rfind(kWorkingOfflineCaption, 0), 0u);
  // The host must have gone online exactly when the task started; a refused or unasked start
  // leaves it offline.
  EXPECT_EQ(host_.offline, GetParam().outcome != GetMailStartOutcome::kStarted);
  Finish();
}

// The periodic check has a Yes waiting on purpose: if it asked despite not being allowed to, the
// task would start and the case would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineTest,
    ::testing::Values(OfflineCase{"PeriodicCheckStaysOffline", false, PromptAnswer::kYes, GetMailStartOutcome::kOffline, 0},
                      OfflineCase{"UserSaysNo", true, PromptAnswer::kNo, GetMailStartOutcome::kOffline, 1},
                      OfflineCase{"UserSaysYes", true, PromptAnswer::kYes, GetMailStartOutcome::kStarted, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GetMailStartTest, ASecondStartOnlyBringsTheRunningTaskForward) {
  ShowCountingObserver view;
  // Returns a view from outside the host, so that calls of ShowRequested can be counted. `first`
  // has to be set before the first start, because CreateView follows it without a check.
  struct Host : RecordingHost {
    GetMailObserver* first = nullptr;
    GetMailObserver& CreateView(bool hidden) override {
      views_hidden.push_back(hidden);
      return *first;
    }
  } host;
  host.first = &view;
  EXPECT_EQ(StartGetMail(host, {.hidden = true}), GetMailStartOutcome::kStarted);
  // The loop has not run since the first start, so that task is certainly still there. The second
  // call creates no view, which is why `views_hidden` keeps its single entry, and asks the
  // existing one to show itself.
  EXPECT_EQ(StartGetMail(host, {}), GetMailStartOutcome::kAlreadyRunning);
  EXPECT_EQ(view.shown, 1);
  EXPECT_EQ(host.views_hidden, (std::vector<bool>{true}));
  Finish();
  EXPECT_TRUE(view.closed);
  // Once the first task is closed and gone, a start is accepted again.
  EXPECT_EQ(StartGetMail(host, {}), GetMailStartOutcome::kStarted);
  Finish();
}

// A run that ended with errors stays on show until closed; a new check, by
// the user or by the timer, closes it and connects again.
struct AfterErrorsCase {
  const char* name;
  // The request for the second run, made while the failed first one is still on show.
  GetMailStart start;
};

class AfterErrorsTest : public GetMailStartTest, public ::testing::WithParamInterface<AfterErrorsCase> {};

TEST_P(AfterErrorsTest, ANewCheckStartsANewRunThatConnectsAndFetches) {
  // Gives each run a view of its own, so the results of the failed run and the new one stay apart.
  // The views are held by pointer because tasks keep references to them, which must survive the
  // growth of the list.
  struct Host : RecordingHost {
    GetMailObserver& CreateView(bool hidden) override {
      views_hidden.push_back(hidden);
      views.push_back(std::make_unique<testing::RecordingObserver>());
      return *views.back();
    }
    std::vector<std::unique_ptr<testing::RecordingObserver>> views;
  } host;
  ASSERT_EQ(StartGetMail(host, {}), GetMailStartOutcome::kStarted);
  loop_.RunUntil([] { return RunningGetMailTask() && RunningGetMailTask()->Ended(); });
  ASSERT_TRUE(host.views[0]->ended_with_errors);
  // The failed run has ended but is still open; this is the state that the second start has to
  // deal with.
  EXPECT_FALSE(host.views[0]->closed);

  // The same account, its server up now.
  testing::ScriptedMailbox mailbox;
  mailbox.messages = {testing::PlainMessage("after the outage")};
  // Declared after `mailbox`, which its handler uses by reference, so the server is destroyed
  // first.
  ScriptedServer server([&](ScriptedConnection& c) { mailbox.Serve(c); });
  AddAccount({.name = "Closed", .port = std::to_string(server.Port())});
  EXPECT_EQ(StartGetMail(host, GetParam().start), GetMailStartOutcome::kStarted);
  // The old view is closed by the time StartGetMail returns, without another turn of the loop.
  EXPECT_TRUE(host.views[0]->closed);
  ASSERT_EQ(host.views.size(), 2u);
  loop_.RunUntil([] { return RunningGetMailTask() && RunningGetMailTask()->Ended(); });
  EXPECT_FALSE(host.views[1]->ended_with_errors);
  // The session ended with QUIT, so the new run really connected and completed it instead of
  // showing the old result again.
  EXPECT_TRUE(mailbox.quit);
  EXPECT_EQ(Subjects("Inbox"), std::vector<std::string>{"after the outage"});
  Finish();
}

INSTANTIATE_TEST_SUITE_P(Cases, AfterErrorsTest,
                         ::testing::Values(AfterErrorsCase{"CheckForNewMail", {.ask_for_account = true,
                                                                               .ask_to_go_online = true}},
                                           AfterErrorsCase{"PeriodicCheck", {.hidden = true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GetMailStartTest, WithoutAccountsOffersToCreateOneOnlyWhenAsked) {
  // SetUp has written an account, so the file is removed to get the state without any.
  RemoveFile(AppLocations().accounts_file);
  EXPECT_EQ(StartGetMail(host_, {.ask_for_account = false}), GetMailStartOutcome::kNoAccounts);
  EXPECT_EQ(host_.create_account_windows, 0);
  // The outcome is the same as before; the difference lies in the window for a new account, which
  // is opened for this call alone.
  EXPECT_EQ(StartGetMail(host_, {.ask_for_account = true}), GetMailStartOutcome::kNoAccounts);
  EXPECT_EQ(host_.create_account_windows, 1);
  EXPECT_EQ(RunningGetMailTask(), nullptr);
}

}  // namespace
}  // namespace tw
