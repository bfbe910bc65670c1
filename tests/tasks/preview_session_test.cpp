// The server preview's session against the real Dovecot of tests/peers:
// listing headers, erasing and downloading chosen messages by their server
// numbers whatever order the rows are shown in, stopping mid-list, and the
// accounts it refuses before connecting.
#include "tasks/preview_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/password_protection.h"
#include "tasks/preview_fixture.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::GetMailFixture;
using testing::PlainMessage;

// Plays the window that would show the preview. It applies clearing, adding and removing to rows,
// so rows holds what a user would see at that moment. statuses keeps every text in order, while
// commands holds just the latest state.
class RecordingPreview : public PreviewObserver {
 public:
  void StatusText(const std::string& text) override { statuses.push_back(text); }
  void RowsCleared() override { rows.clear(); }
  void RowAdded(const PreviewRow& row) override {
    rows.push_back(row);
    // Called in the middle of FetchHeaders, which lets a test stop or disconnect while the list is
    // still being fetched.
    if (on_row) on_row(row);
  }
  void RowRemoved(uint32_t number) override {
    // Finds the row by its server number, not by its place, so the order of the rows does not
    // matter. An unknown number removes nothing.
    std::erase_if(rows, [number](const PreviewRow& row) { return row.number == number; });
  }
  void CommandsChanged(const PreviewCommands& now) override { commands = now; }

  // Keeps the order in which the rows were added, so a test can see the order of fetching.
  std::vector<uint32_t> Numbers() const {
    std::vector<uint32_t> numbers;
    for (const PreviewRow& row : rows) numbers.push_back(row.number);
    return numbers;
  }
  // Sorted, unlike Numbers, so it tells which messages were listed but not in what order.
  std::vector<std::string> Subjects() const {
    std::vector<std::string> subjects;
    for (const PreviewRow& row : rows) subjects.push_back(row.subject);
    std::sort(subjects.begin(), subjects.end());
    return subjects;
  }

  std::vector<std::string> statuses;
  std::vector<PreviewRow> rows;
  PreviewCommands commands;
  std::function<void(const PreviewRow&)> on_row;
};

// The least that StartGetMail needs around it: data, a view that records, and a host that is
// always online, so going online has nothing to do here.
class NoTaskHost : public GetMailHost {
 public:
  TDataMain& Data() override { return data; }
  bool IsOffline() override { return false; }
  void GoOnline() override {}
  GetMailObserver& CreateView(bool) override { return view; }
  void CreateAccount() override {}
  TDataMain data;
  testing::RecordingObserver view;
};

// The state without a session is the one that PreviewCommands has by default.
const PreviewCommands kIdle{};
// While the finished list holds its connection, messages can be downloaded or erased and the
// session ended. No other account can be chosen and no second fetch started.
const PreviewCommands kListed{.account_chooser = false, .fetch = false, .stop = false,
                              .download = true, .erase = true, .disconnect = true};

// For tests that need no Dovecot: accounts refused beforehand, a closed port, or a scripted
// server.
class PreviewSessionTest : public GetMailFixture {
 protected:
  void SetUp() override {
    GetMailFixture::SetUp();
    // Five seconds for a reply, so that a server that falls silent fails the test soon instead of
    // holding it up.
    session_.reply_timeout_ms = 5000;
  }
  RecordingPreview preview_;
  // Declared after preview_, because it is given a reference to it. Members are built in this
  // order and destroyed in reverse, so the observer outlives the session.
  PreviewSession session_{preview_};
};

class PreviewDovecotTest : public testing::PreviewDovecotFixture {
 protected:
  void SetUp() override {
    PreviewDovecotFixture::SetUp();
    session_.reply_timeout_ms = 5000;
  }

  // What a fresh preview lists now: subject by server number.
  std::map<uint32_t, std::string> ListedNow() {
    // Uses its own observer and session, so the rows and statuses a test has collected stay as
    // they are.
    RecordingPreview fresh;
    PreviewSession session(fresh);
    // An ASSERT cannot be used here, since it returns without a value and this method has to
    // return a map.
    EXPECT_TRUE(session.FetchHeaders("Dovecot"));
    session.Disconnect();
    std::map<uint32_t, std::string> listed;
    for (const PreviewRow& row : fresh.rows) listed[row.number] = row.subject;
    return listed;
  }

  // Runs the get-mail task a download started to its end.
  void RunStarted(const GetMailStart& start) {
    // The task works with this host, so the method does not return before the running task is
    // gone.
    NoTaskHost host;
    ASSERT_EQ(StartGetMail(host, start), GetMailStartOutcome::kStarted);
    // Shortens the pauses between steps and before closing, which would only make the test slower.
    RunningGetMailTask()->step_delay_ms = 10;
    RunningGetMailTask()->close_delay_ms = 0;
    loop_.RunUntil([] { return RunningGetMailTask() && RunningGetMailTask()->Ended(); });
    ASSERT_TRUE(RunningGetMailTask());
    // A task that has ended is still there until it is closed. The loop then runs on until the
    // pointer is null, so the next start finds no old task.
    RunningGetMailTask()->Close();
    loop_.RunUntil([] { return RunningGetMailTask() == nullptr; });
  }

  RecordingPreview preview_;
  PreviewSession session_{preview_};
};

TEST_F(PreviewDovecotTest, ListsTheHeadersOfEveryMessageAndKeepsTheConnection) {
  ASSERT_TRUE(session_.FetchHeaders("Dovecot"));
  ASSERT_EQ(preview_.Numbers(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(preview_.Subjects(), (std::vector<std::string>{"alpha", "bravo", "charlie", "delta", "echo"}));
  for (const PreviewRow& row : preview_.rows) {
    SCOPED_TRACE(row.subject);
    EXPECT_EQ(row.from, "Alice <alice@example.org>");
    // rfind with position 0 looks at the start alone, so this asks whether the address begins with
    // "bob".
    EXPECT_EQ(row.to.rfind("bob", 0), 0u);
    EXPECT_GT(row.date_value, 0);
    EXPECT_FALSE(row.date.empty());
    EXPECT_EQ(row.size, static_cast<int64_t>(Message(std::stoi(row.to.substr(3, 1))).size()));
  }
  // Just the first four texts are compared, up to the first header. The texts for the other
  // headers follow, and the last one is checked separately.
  EXPECT_EQ(std::vector<std::string>(preview_.statuses.begin(), preview_.statuses.begin() + 4),
            (std::vector<std::string>{"Connecting...", "Connected, authorizing...", "Retrieving message count",
                                      "Fetching header #1 out of 5"}));
  EXPECT_EQ(preview_.statuses.back(), "All headers retrieved.");
  EXPECT_TRUE(session_.Connected());
  EXPECT_EQ(preview_.commands, kListed);
  EXPECT_TRUE(errors_.errors.empty());

  session_.Disconnect();
  EXPECT_FALSE(session_.Connected());
  EXPECT_EQ(preview_.commands, kIdle);
  EXPECT_EQ(preview_.statuses.back(), "Disconnected");
}

// Rows are shown sorted by subject; erasing the second and fourth message
// goes by their server numbers, and the server drops them only at QUIT.
TEST_F(PreviewDovecotTest, ErasingRowsInSortedOrderRemovesTheRightMessagesAtQuit) {
  // The subject of each number is noted first, because the numbers mean something else once the
  // erasure has been carried out.
  ASSERT_TRUE(session_.FetchHeaders("Dovecot"));
  std::map<uint32_t, std::string> before;
  for (const PreviewRow& row : preview_.rows) before[row.number] = row.subject;
  std::vector<PreviewRow> shown = preview_.rows;
  std::sort(shown.begin(), shown.end(), [](const PreviewRow& a, const PreviewRow& b) { return a.subject < b.subject; });
  std::vector<uint32_t> checked;
  // If the server numbers the messages as they were delivered, the order by subject is 4, 2, 5, 1,
  // 3 and checked becomes {4, 2}. Treating these as places in the sorted list would erase other
  // messages.
  for (const PreviewRow& row : shown)
    if (row.number == 2 || row.number == 4) checked.push_back(row.number);
  ASSERT_EQ(checked.size(), 2u);
  ASSERT_NE(shown.front().number, 1u);  // the sort did move the rows

  // The answers serve the two calls in turn: the first is refused and must change nothing, the
  // second goes through.
  prompt_.answers = {PromptAnswer::kNo, PromptAnswer::kYes};
  EXPECT_FALSE(session_.EraseSelected(checked));
  EXPECT_EQ(preview_.rows.size(), 5u);
  EXPECT_TRUE(session_.EraseSelected(checked));
  EXPECT_EQ(prompt_.asked, std::vector<std::string>(2, std::string(kPreviewEraseCaption) + ": " +
                                                           kPreviewEraseQuestion));
  // Within the session the remaining messages keep their numbers, so there are gaps where 2 and 4
  // were.
  EXPECT_EQ(preview_.Numbers(), (std::vector<uint32_t>{1, 3, 5}));
  EXPECT_EQ(preview_.statuses.back(), "Done erasing flagged emails.");
  EXPECT_NE(std::find(preview_.statuses.begin(), preview_.statuses.end(), "Erasing email #4"),
            preview_.statuses.end());

  session_.Disconnect();
  std::map<uint32_t, std::string> after = ListedNow();
  // A new session counts from 1 without gaps: old 3 is now 2 and old 5 is now 3. Comparing
  // subjects as well shows that the right two are gone.
  EXPECT_EQ(after, (std::map<uint32_t, std::string>{{1, before[1]}, {2, before[3]}, {3, before[5]}}));
}

TEST_F(PreviewDovecotTest, DroppingTheSessionWithoutQuitErasesNothing) {
  {
    // The session ends with the block and without Disconnect, so no QUIT is sent. POP3 drops
    // marked messages only at QUIT, and all five must still be listed afterwards.
    RecordingPreview preview;
    PreviewSession session(preview);
    ASSERT_TRUE(session.FetchHeaders("Dovecot"));
    prompt_.answers = {PromptAnswer::kYes};
    ASSERT_TRUE(session.EraseSelected({1, 2}));
  }
  EXPECT_EQ(ListedNow().size(), 5u);
}

TEST_F(PreviewDovecotTest, DownloadFetchesExactlyTheChosenMessages) {
  ASSERT_TRUE(session_.FetchHeaders("Dovecot"));
  std::map<uint32_t, std::string> before;
  for (const PreviewRow& row : preview_.rows) before[row.number] = row.subject;

  // An empty choice gives no start, just a message, and the session stays connected so that the
  // user can choose again.
  EXPECT_FALSE(session_.DownloadSelected({}));
  EXPECT_EQ(errors_.errors, std::vector<std::string>{kPreviewNothingSelectedText});
  EXPECT_TRUE(session_.Connected());

  std::optional<GetMailStart> start = session_.DownloadSelected({4, 2});
  ASSERT_TRUE(start);
  // The session has to end before the task starts: a POP3 server locks the mailbox for one
  // session, and the task needs to sign in to the same one.
  EXPECT_FALSE(session_.Connected());
  EXPECT_EQ(start->account, "Dovecot");
  // The numbers are handed on in the order they were chosen, not sorted.
  EXPECT_EQ(start->message_numbers, (std::vector<uint32_t>{4, 2}));
  EXPECT_TRUE(start->ask_for_account);
  EXPECT_FALSE(start->hidden);
  EXPECT_TRUE(start->ask_to_go_online);

  RunStarted(*start);
  // Sorted because Subjects gives the Inbox in alphabetical order.
  std::vector<std::string> expected{before[2], before[4]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Subjects("Inbox"), expected);
  EXPECT_EQ(ListedNow().size(), 3u);  // the account keeps no mail on the server
}

// The erasure is carried out at the QUIT before the download, which moves
// every later message up one number: the download still takes the messages
// that were chosen.
TEST_F(PreviewDovecotTest, DownloadAfterAnEraseFetchesTheChosenMessagesNotTheirOldNumbers) {
  ASSERT_TRUE(session_.FetchHeaders("Dovecot"));
  std::map<uint32_t, std::string> before;
  for (const PreviewRow& row : preview_.rows) before[row.number] = row.subject;
  prompt_.answers = {PromptAnswer::kYes};
  ASSERT_TRUE(session_.EraseSelected({1}));
  // Message 3 is chosen while 1 is marked for erasing. After the QUIT it is number 2, and number 3
  // is what used to be 4, so the old number alone would fetch the wrong message.
  std::optional<GetMailStart> start = session_.DownloadSelected({3});
  ASSERT_TRUE(start);
  RunStarted(*start);
  EXPECT_EQ(Subjects("Inbox"), std::vector<std::string>{before[3]});
  // Of five messages one was erased and one downloaded, and the account deletes what it downloads.
  EXPECT_EQ(ListedNow().size(), 3u);
}

TEST_F(PreviewDovecotTest, StopMidListKeepsTheRowsAndTheNextFetchStartsAtOne) {
  // Stops from inside the callback for row 2, so the request comes while FetchHeaders is still
  // running.
  preview_.on_row = [this](const PreviewRow& row) {
    if (row.number == 2) session_.Stop();
  };
  EXPECT_FALSE(session_.FetchHeaders("Dovecot"));
  EXPECT_EQ(preview_.Numbers(), (std::vector<uint32_t>{1, 2}));
  EXPECT_FALSE(session_.Connected());
  EXPECT_EQ(preview_.commands, kIdle);

  // Left in place, the callback would stop the second fetch at row 2 as well.
  preview_.on_row = nullptr;
  // Emptied so that index 3 below is the fourth text of the second fetch, which has to be the one
  // for header 1 again.
  preview_.statuses.clear();
  ASSERT_TRUE(session_.FetchHeaders("Dovecot"));
  // Exactly five rows: the two from the stopped fetch were cleared and are not listed twice.
  EXPECT_EQ(preview_.Numbers(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(preview_.statuses[3], "Fetching header #1 out of 5");
  session_.Disconnect();
}

// A disconnect asked for while the list is being fetched must not send QUIT
// in the middle of a reply: the fetch ends at its next step instead.
TEST_F(PreviewDovecotTest, DisconnectDuringTheFetchEndsItCleanly) {
  preview_.on_row = [this](const PreviewRow& row) {
    if (row.number == 3) session_.Disconnect();
  };
  EXPECT_FALSE(session_.FetchHeaders("Dovecot"));
  EXPECT_EQ(preview_.Numbers(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_FALSE(session_.Connected());
  // The user asked for the end, so it is not reported as an error.
  EXPECT_TRUE(errors_.errors.empty());
  EXPECT_EQ(preview_.statuses.back(), "Disconnected");
}

TEST_F(PreviewDovecotTest, AWrongPasswordIsReportedAndTheCommandsComeBack) {
  AddAccount({.name = "Wrong", .port = peer_.port, .user = peer_.user, .password = "not-it"});
  EXPECT_FALSE(session_.FetchHeaders("Wrong"));
  ASSERT_EQ(errors_.errors.size(), 1u);
  // Checks the beginning of the message up to the colon. What follows are words this test does not
  // fix.
  EXPECT_EQ(errors_.errors[0].rfind("POP3 Error: #" + std::to_string(kPop3ErrorLogin) + ":", 0), 0u)
      << errors_.errors[0];
  EXPECT_EQ(preview_.commands, kIdle);
  EXPECT_TRUE(preview_.rows.empty());
}

// Accounts refused before any connection: the message names the account,
// and nobody is asked for a password.
struct RefusedCase {
  // Separate from the account's name, which may hold a space, as "Home Mail" does, while a test
  // name may not.
  const char* name;
  testing::TestAccount account;
};

class RefusedAccountTest : public PreviewSessionTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedAccountTest, NamesTheAccount) {
  AddAccount(GetParam().account);
  EXPECT_FALSE(session_.FetchHeaders(GetParam().account.name));
  // The whole list is compared, so there is one message, it names the account, and no connection
  // error follows it.
  EXPECT_EQ(errors_.errors, std::vector<std::string>{GetParam().account.name + kPreviewMissingInfoText});
  EXPECT_TRUE(prompt_.asked.empty());
  // Not even "Connecting..." was shown, so the account was refused before any attempt.
  EXPECT_TRUE(preview_.statuses.empty());
  EXPECT_EQ(preview_.commands, kIdle);
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, RefusedAccountTest,
    ::testing::Values(RefusedCase{"NoPassword", {.name = "Home Mail", .port = "110", .password = ""}},
                      RefusedCase{"NoUser", {.name = "NoUser", .port = "110", .user = ""}},
                      RefusedCase{"NoServer", {.name = "NoServer", .server = "", .port = "110"}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A server that refuses the headers of one message: the list is reported
// as broken off, never as complete.
TEST_F(PreviewSessionTest, AHeaderRefusedEndsTheListWithoutClaimingItComplete) {
  // A small POP3 server in which only the header of message 2 is refused. It offers no
  // identifiers, says LIST n is 100 bytes for each n, and accepts any other command, so the
  // session gets as far as the list.
  testing::ScriptedServer server([](testing::ScriptedConnection& c) {
    c.Send("+OK ready\r\n");
    while (!c.Closed()) {
      std::string line = c.ReadLine(10000);
      // Checked again after reading, because the client may have left during the wait and the line
      // would then be no command.
      if (c.Closed()) return;
      if (line == "STAT") c.Send("+OK 3 300\r\n");
      else if (line == "TOP 1 0") c.Send("+OK\r\nSubject: one\r\n\r\n.\r\n");
      else if (line == "TOP 2 0") c.Send("-ERR gone\r\n");
      else if (line.rfind("LIST", 0) == 0) c.Send("+OK " + line.substr(5) + " 100\r\n");
      else if (line == "UIDL") c.Send("-ERR no identifiers\r\n");
      else if (line == "QUIT") return c.Send("+OK bye\r\n");
      else c.Send("+OK\r\n");
    }
  });
  AddAccount({.name = "Scripted", .port = std::to_string(server.Port())});
  EXPECT_FALSE(session_.FetchHeaders("Scripted"));
  EXPECT_EQ(preview_.Numbers(), std::vector<uint32_t>{1});
  // The text for a finished list must not have been shown at any time, not just not last.
  EXPECT_EQ(std::find(preview_.statuses.begin(), preview_.statuses.end(), "All headers retrieved."),
            preview_.statuses.end());
  ASSERT_EQ(errors_.errors.size(), 1u);
  // The message ends with the server's own word after "-ERR".
  EXPECT_EQ(errors_.errors[0], "POP3 Error: #" + std::to_string(kPop3ErrorRetrieve) + ":gone");
  EXPECT_FALSE(session_.Connected());
  EXPECT_EQ(preview_.commands, kIdle);
}

TEST_F(PreviewSessionTest, AStoredPasswordThatCannotBeReadIsSaidSoNotMissing) {
  AddAccount({.name = "Damaged", .port = std::to_string(testing::ClosedPort())});
  // The account is stored first, so its password was written with a good key. Replacing the key
  // file afterwards makes that password unreadable though it is still there.
  testing::WriteTestFile(SecretKeyPath(), "7 bytes");
  EXPECT_FALSE(session_.FetchHeaders("Damaged"));
  ASSERT_EQ(errors_.errors.size(), 1u);
  // Names the account and the real cause. The text for missing account details would send the user
  // looking for a password that was in fact entered.
  EXPECT_EQ(errors_.errors[0].rfind("The password of the account 'Damaged' cannot be read: ", 0), 0u)
      << errors_.errors[0];
  EXPECT_EQ(preview_.commands, kIdle);
}

TEST_F(PreviewSessionTest, AConnectionRefusedIsReportedAndFetchCanBeTriedAgain) {
  AddAccount({.name = "Closed", .port = std::to_string(testing::ClosedPort())});
  EXPECT_FALSE(session_.FetchHeaders("Closed"));
  ASSERT_EQ(errors_.errors.size(), 1u);
  // The number and the prefix are fixed, while the wording after the colon is left open.
  EXPECT_EQ(errors_.errors[0].rfind("POP3 Error: #10061:", 0), 0u) << errors_.errors[0];
  EXPECT_EQ(preview_.commands, kIdle);
}

}  // namespace
}  // namespace tw
