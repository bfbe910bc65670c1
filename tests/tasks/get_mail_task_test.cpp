// The get-mail task against scripted POP3 servers on 127.0.0.1: what a real
// server will not do (refuse UIDL, fall silent, break off a RETR, answer with
// a line of megabytes), and the order of the writing before QUIT.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "app/locations.h"
#include "rules/incoming_rule_matching.h"
#include "support/temp_folder.h"
#include "tasks/get_mail_fixture.h"
#include "tasks/scripted_mailbox.h"
#include "tasks/popuidl_file.h"
#include "transport/certificate_trust.h"
#include "transport/oauth_tokens.h"
#include "transport/scripted_server.h"
#include "transport/test_certificates.h"

namespace tw {
namespace {

using testing::GetMailFixture;
using testing::PlainMessage;
using testing::ScriptedConnection;
using testing::ScriptedMailbox;
using testing::ScriptedServer;
using testing::TestAccount;

// Plays a whole get-mail task against a server inside the test. RunAgainst puts a ScriptedMailbox
// behind a ScriptedServer, adds an account on that server's port and runs the task to its end. A
// test then compares three records: the commands noted in the mailbox, the files in the home
// folder, and what observer_ was told. The mailbox belongs to the test and outlives the server, so
// it can be changed after one session and served again in the next. Tests that need another
// account or start build the server themselves.
class GetMailTaskTest : public GetMailFixture {
 protected:
  // Runs one task over one account served by `mailbox`.
  void RunAgainst(ScriptedMailbox& mailbox, bool leave_on_server = false) {
    // The mailbox is captured by reference, so deleted, retrieved and quit are filled in the
    // caller's object. The server has to exist before the account is added, because its port is
    // part of the account.
    ScriptedServer server([&](ScriptedConnection& c) { mailbox.Serve(c); });
    AddAccount({.name = "Scripted", .port = std::to_string(server.Port()), .leave_on_server = leave_on_server});
    RunTask();
    server.ReceivedLines();
  }

  // Looks for a part of a row, since a row may carry the account name and an error number around
  // the text. One matching row is enough, and other rows do not make it fail.
  bool HasErrorContaining(const std::string& text) const {
    return std::any_of(observer_.errors.begin(), observer_.errors.end(),
                       [&](const std::string& row) { return row.find(text) != std::string::npos; });
  }
};

TEST_F(GetMailTaskTest, NoAccountThatChecksMailEndsAtOnceWithoutConnecting) {
  // A connection attempt to a closed port would leave an error row, so the empty error list below
  // also shows that none was made.
  AddAccount({.name = "Quiet", .port = std::to_string(testing::ClosedPort()), .do_not_check = true});
  RunTask();
  // An account that is not checked gets no row in the task's list either, not even one marked as
  // skipped.
  EXPECT_TRUE(observer_.rows.empty());
  EXPECT_TRUE(observer_.errors.empty());
  EXPECT_EQ(observer_.main_status, kNoNewEmailsText);
  EXPECT_EQ(observer_.tray_image, kTrayIdleImage);
  EXPECT_TRUE(observer_.closed);
}

// The account asks to leave mail on the server, but without identifiers the task could not tell
// next time what it had already fetched. The test pins that deleting wins over the setting in this
// case.
TEST_F(GetMailTaskTest, RefusedUidlIsNotedOnceAndEveryMessageIsFetchedAndDeleted) {
  ScriptedMailbox mailbox;
  mailbox.messages = {PlainMessage("one"), PlainMessage("two"), PlainMessage("three")};
  mailbox.refuse_uidl = true;
  RunAgainst(mailbox, /*leave_on_server=*/true);
  // Counted rather than searched for, so that a note repeated for each of the three messages would
  // fail.
  EXPECT_EQ(std::count_if(observer_.log.begin(), observer_.log.end(),
                          [](const auto& line) { return line.text == kUidlUnsupportedText; }),
            1);
  // Subjects gives the names in alphabetical order, not in the order of arrival, hence "three"
  // before "two".
  EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"one", "three", "two"}));
  EXPECT_EQ(mailbox.deleted, (std::set<int>{1, 2, 3}));
  EXPECT_TRUE(mailbox.quit);
  // The server gave no identifiers, so none may be left in the file.
  EXPECT_TRUE(KnownUidls().empty());
}

// Each hostile answer comes at message 2 of 3: message 1 is stored once and
// deleted, nothing else is stored or deleted, and the task ends in time with
// the error row.
struct HostileCase {
  // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores.
  const char* name;
  // Gets each command and returns true when it has dealt with it itself. False means the command
  // is not the one it waits for and is to be answered in the ordinary way.
  std::function<bool(ScriptedConnection&, const std::string&)> answer;
  // A part of the error row that the task has to show for this case.
  const char* error_row;
};

// Ends the connection in the middle of a message. The reply starts well, with a subject of its
// own, so a task that stored the fragment would show "cut" in the Inbox.
bool BreakOffRetr(ScriptedConnection& c, const std::string& command) {
  if (command != "RETR 2") return false;
  // There is no closing line with a single dot, and even the last body line is unfinished, so the
  // reply cannot be taken for a complete message.
  c.Send("+OK\r\nFrom: x@example.org\r\nSubject: cut\r\n\r\nhalf a mess");
  // The sending side is ended before the wait. Otherwise the client would wait for the rest of the
  // message while the server waits for the client to close.
  c.EndSending();
  c.WaitForClose();
  c.Close();
  return true;
}

// Answers the size request for message 2 with a line that does not end, so the failure comes
// before any RETR 2 is answered.
bool HugeReplyLine(ScriptedConnection& c, const std::string& command) {
  if (command != "LIST 2") return false;
  // 4 << 20 is 4,194,304 digits, with no line end after them. A client that collects bytes until
  // the line is complete would have to hold all of them and still go on waiting.
  c.Send("+OK 2 " + std::string(4 << 20, '9'));
  c.WaitForClose(10000);
  c.Close();
  return true;
}

// Takes the command and sends nothing. The connection stays open, so the task can notice this by
// its own timeout and not by a lost connection.
bool SilenceAtRetr(ScriptedConnection& c, const std::string& command) {
  if (command != "RETR 2") return false;
  // The wait must outlast the task's reply timeout. If the server closed first, the error row
  // would be that of a broken connection.
  c.WaitForClose(10000);
  c.Close();
  return true;
}

// Each case runs against a server that pipelines and one that does not.
class HostileServerTest : public GetMailTaskTest,
                          public ::testing::WithParamInterface<std::tuple<HostileCase, bool>> {};

// Runs six times: three hostile answers, each with and without pipelining. The checks are the same
// for all but the deletions, where the timing of commands sent ahead matters.
TEST_P(HostileServerTest, GivesItsErrorRowAndStoresAndDeletesOnlyWhatArrived) {
  const auto& [hostile, pipelining] = GetParam();
  ScriptedMailbox mailbox;
  mailbox.messages = {PlainMessage("one"), PlainMessage("two"), PlainMessage("three")};
  mailbox.hostile = hostile.answer;
  mailbox.pipelining = pipelining;
  // Taken before the server starts, so the limit below covers the whole run, including the timeout
  // in the silent case.
  auto started = std::chrono::steady_clock::now();
  RunAgainst(mailbox);
  // Sets an upper bound on the task as a whole: it has to give up by itself and not hang on the
  // server.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_TRUE(HasErrorContaining(hostile.error_row)) << ::testing::PrintToString(observer_.errors);
  // The exact list rules out three things at once: message 1 stored twice, a fragment of message
  // 2, and message 3 fetched after the failure.
  EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"one"}));
  // The session ends without QUIT, so the server deletes nothing. Sent
  // ahead, the hostile answer may come before DELE 1 reached the server.
  EXPECT_FALSE(mailbox.quit);
  // mailbox.deleted holds the DELE commands received, not messages already gone. One at a time,
  // DELE 1 is answered before anything is asked about message 2, so the set must be {1}. With
  // pipelining it may also be empty, but 2 or 3 in it fails in both modes.
  if (pipelining)
    EXPECT_TRUE(mailbox.deleted.empty() || mailbox.deleted == std::set<int>{1});
  else
    EXPECT_EQ(mailbox.deleted, (std::set<int>{1}));
  EXPECT_TRUE(observer_.ended_with_errors);
}

// Combine pairs each of the three cases with false and true. The disconnect case gives just the
// start of its row, so the number and wording of the connection error are left open.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileServerTest,
    ::testing::Combine(::testing::Values(HostileCase{"DisconnectInRetr", BreakOffRetr, "(Scripted) Error #"},
                                         HostileCase{"MegabyteReplyLine", HugeReplyLine, kReplyTooLongText},
                                         HostileCase{"SilenceAtRetr", SilenceAtRetr, kReplyTimeoutText}),
                       ::testing::Bool()),
    [](const auto& info) {
      // Joins both parameters into one unique name, for example "SilenceAtRetrPipelined" and
      // "SilenceAtRetrOneByOne".
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Pipelined" : "OneByOne");
    });

struct PipelineCase {
  const char* name;
  bool pipelining;
  // Also decides whether the test writes identifiers beforehand: messages 2, 13 and 14 are known
  // only in the case that leaves mail on the server.
  bool leave_on_server;
};

class PipeliningTaskTest : public GetMailTaskTest, public ::testing::WithParamInterface<PipelineCase> {};

// Compares the full list of RETR commands with the expected one, so a message fetched twice, left
// out or fetched out of order fails even when the Inbox looks right.
TEST_P(PipeliningTaskTest, RetrievesGoAheadOnlyToAPipeliningServerAndEachMessageComesOnce) {
  const PipelineCase& c = GetParam();
  // More messages than the window of retrieves ahead.
  constexpr int kCount = 30;
  ScriptedMailbox mailbox;
  // Counting from 101 keeps all numbers at three digits, so "m101" to "m130" sort alphabetically
  // in message order. With "m1" to "m30", "m10" would come before "m2" and the comparison with
  // Subjects would fail.
  for (int n = 1; n <= kCount; ++n) mailbox.messages.push_back(PlainMessage("m" + std::to_string(100 + n)));
  mailbox.pipelining = c.pipelining;
  // Messages 2, 13 and 14 are known already: a run of them inside the window.
  std::set<int> known = c.leave_on_server ? std::set<int>{2, 13, 14} : std::set<int>{};
  // Written by an older version: no account named.
  UidlFileContents known_uidls;
  // The identifiers come from the mailbox itself, so they match what the server will list for
  // these message numbers.
  for (int n : known) known_uidls.unowned.Add(mailbox.Uidl(static_cast<size_t>(n)));
  std::string error;
  // Has to be on disk before the task runs, since that is where the task learns which messages it
  // already has.
  ASSERT_TRUE(SaveUidlFile(AppLocations().uidl_file, known_uidls, error)) << error;
  RunAgainst(mailbox, c.leave_on_server);
  std::vector<std::string> expected_subjects, expected_retrieves;
  for (int n = 1; n <= kCount; ++n) {
    // With three known messages, 27 of the 30 are expected in both lists; with none known, all 30.
    if (known.count(n)) continue;
    expected_subjects.push_back("m" + std::to_string(100 + n));
    expected_retrieves.push_back("RETR " + std::to_string(n));
  }
  EXPECT_EQ(Subjects("Inbox"), expected_subjects);
  EXPECT_EQ(mailbox.retrieved, expected_retrieves);
  // Either nothing is deleted or everything is. The known messages are no exception, because they
  // occur only where mail is left on the server.
  EXPECT_EQ(mailbox.deleted.size(), c.leave_on_server ? 0u : static_cast<size_t>(kCount));
  EXPECT_TRUE(mailbox.quit);
  // Compares two truths, so it checks both directions: a server that does not offer pipelining
  // must see no command sent early, and one that does must see at least one.
  EXPECT_EQ(mailbox.sent_early > 0, c.pipelining);
  EXPECT_TRUE(observer_.errors.empty()) << ::testing::PrintToString(observer_.errors);
}

INSTANTIATE_TEST_SUITE_P(Cases, PipeliningTaskTest,
                         ::testing::Values(PipelineCase{"OneByOne", false, false},
                                           PipelineCase{"Pipelined", true, false},
                                           PipelineCase{"PipelinedSkippingKnownIdentifiers", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ordinary server behaviour that must neither double mail nor stop it: each
// case runs against a server that pipelines and one that does not.
class EveryMessageOnceTest : public GetMailTaskTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Takes pipelining from the test parameter, so it works only inside a TEST_P. The mailbox is
  // returned by value and stays with the test through several sessions.
  ScriptedMailbox Mailbox(std::vector<std::string> messages) {
    ScriptedMailbox mailbox;
    mailbox.messages = std::move(messages);
    mailbox.pipelining = GetParam();
    return mailbox;
  }
};

// Each round has three sessions with one mailbox: the first stores the mail but gets no answer to
// QUIT, the second must recognise it, and the third finds the server empty.
TEST_P(EveryMessageOnceTest, ASessionEndingWithoutQuitStoresNothingTwice) {
  for (bool leave_on_server : {false, true}) {
    SCOPED_TRACE(leave_on_server ? "leave on server" : "delete");
    // Passes when the file was removed or was not there in the first place, as in the first round.
    // It fails only if an old file stays and would make the messages look known.
    ASSERT_TRUE(RemoveFile(AppLocations().uidl_file) || !FileExists(AppLocations().uidl_file));
    RemoveFile(MailboxPath("Inbox"));
    ScriptedMailbox mailbox = Mailbox({PlainMessage("one"), PlainMessage("two"), PlainMessage("three")});
    // Without an answered QUIT a POP3 server does not carry out the deletions, so all three
    // messages are still there in the next session.
    mailbox.close_at_quit = true;
    RunAgainst(mailbox, leave_on_server);
    ASSERT_EQ(Subjects("Inbox"), (std::vector<std::string>{"one", "three", "two"}));
    mailbox.deleted.clear();  // never carried out: no QUIT was answered
    // Emptied so that the check after the second session sees that session's RETR commands alone.
    mailbox.retrieved.clear();
    mailbox.close_at_quit = false;
    RunAgainst(mailbox, leave_on_server);
    EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"one", "three", "two"}));
    // The messages are recognised by the identifiers saved in the first session, so none is
    // retrieved again.
    EXPECT_TRUE(mailbox.retrieved.empty());
    // When mail is not kept on the server, the second session has to send DELE for messages it did
    // not fetch, or they would stay there for good.
    EXPECT_EQ(mailbox.deleted, leave_on_server ? std::set<int>{} : (std::set<int>{1, 2, 3}));
    EXPECT_TRUE(mailbox.quit);
    // Once the server no longer lists them, their identifiers go.
    mailbox.CarryOutDeletions();
    // In the round that leaves mail on the server nothing was deleted, so both lists are emptied
    // by hand to give the third session an empty mailbox in either round.
    mailbox.messages.clear();
    mailbox.uidls.clear();
    RunAgainst(mailbox, leave_on_server);
    EXPECT_TRUE(KnownUidls().empty()) << ::testing::PrintToString(KnownUidls());
  }
}

// A refusal is a complete reply, so the session is still in step and can go on with message 3.
// This is the difference from the hostile answers, which end the session.
TEST_P(EveryMessageOnceTest, ARefusedRetrieveLeavesThatMessageAndTheSessionGoesOn) {
  ScriptedMailbox mailbox = Mailbox({PlainMessage("one"), PlainMessage("two"), PlainMessage("three")});
  mailbox.refuse_retr = {2};
  RunAgainst(mailbox);
  EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"one", "three"}));
  // Message 2 was not stored, so it must not be deleted.
  EXPECT_EQ(mailbox.deleted, (std::set<int>{1, 3}));
  EXPECT_TRUE(mailbox.quit);
  // The row carries the server's own words, so the user can read why the message stayed.
  EXPECT_TRUE(HasErrorContaining("(Scripted) Error #2004: message is locked"));
  // Counts the two messages that were stored, not the three that the server listed.
  EXPECT_EQ(new_mail_count_, 2);
  // Takes messages 1 and 3 off the server. The refused one is left for the second session, and the
  // Inbox then holds each message once.
  mailbox.CarryOutDeletions();
  mailbox.refuse_retr.clear();
  RunAgainst(mailbox);
  EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"one", "three", "two"}));
  EXPECT_TRUE(mailbox.quit);
}

TEST_P(EveryMessageOnceTest, AMessageOfEmptyLinesIsStoredAsItCameAndTheOthersArrive) {
  // These headers lack the blank line that ends them. The first line added by the loop is that
  // blank line, and the remaining 69,999 belong to the body.
  std::string empty_lines = "From: x@example.org\r\nSubject: empty\r\n";
  for (int i = 0; i < 70000; ++i) empty_lines += "\r\n";
  ScriptedMailbox mailbox = Mailbox({PlainMessage("one"), empty_lines, PlainMessage("three")});
  RunAgainst(mailbox);
  EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"empty", "one", "three"}));
  EXPECT_EQ(mailbox.deleted, (std::set<int>{1, 2, 3}));
  // The list of subjects above already shows that "empty" was stored, so this loop does reach it.
  for (const cTW3Message& message : Stored("Inbox")) {
    if (message.Subject != "empty") continue;
    ASSERT_EQ(message.Attachments.size(), 1u);
    // Compares the whole text byte for byte, 140,000 bytes of line ends included, so a single line
    // dropped or added would show.
    EXPECT_EQ(testing::ReadTestFile(message.Attachments[0]), empty_lines);
  }
  EXPECT_TRUE(observer_.errors.empty()) << ::testing::PrintToString(observer_.errors);
}

TEST_P(EveryMessageOnceTest, ChosenMessagesAreFoundByTheirIdentifierInTheNewSession) {
  // Chosen as number 2 with the identifier of what is now message 3: an
  // erasure before it was carried out when the preview ended its session.
  ScriptedMailbox mailbox = Mailbox({PlainMessage("one"), PlainMessage("two"), PlainMessage("three")});
  // Not done through RunAgainst, because this task needs a start that names the account and the
  // chosen messages.
  ScriptedServer server([&](ScriptedConnection& c) { mailbox.Serve(c); });
  AddAccount({.name = "Scripted", .port = std::to_string(server.Port())});
  // The number and the identifier disagree on purpose. By number the task would fetch "two"; the
  // checks below demand "three", so the identifier decides.
  RunTask({.account = "Scripted", .message_numbers = {2}, .message_uidls = {"uid-3"}});
  server.ReceivedLines();
  EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"three"}));
  // Messages that were not chosen stay on the server, although the account deletes what it
  // fetches.
  EXPECT_EQ(mailbox.deleted, (std::set<int>{3}));
}

INSTANTIATE_TEST_SUITE_P(Cases, EveryMessageOnceTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Pipelined" : "OneByOne"); });

// Three identifiers, three fates: r1 stays because its account was not asked this time, g1 goes
// because no account named Gone exists, and uid-1 is added by the session.
TEST_F(GetMailTaskTest, IdentifiersOfAccountsNotCheckedStayAndThoseOfAccountsGoneGo) {
  AddAccount({.name = "Resting", .leave_on_server = true, .do_not_check = true});
  // Written before the task runs, with one section for an account that exists and one for an
  // account that does not. The two sections also start with different headings.
  testing::WriteTestFile(AppLocations().uidl_file,
                         "# left on server by Resting\r\nr1\r\n# account Gone\r\ng1\r\n");
  ScriptedMailbox mailbox;
  mailbox.messages = {PlainMessage("one")};
  RunAgainst(mailbox, /*leave_on_server=*/true);
  EXPECT_EQ(KnownUidls(), (std::vector<std::string>{"r1", "uid-1"}));
}

TEST_F(GetMailTaskTest, SilenceAfterTheGreetingFailsTheAccountWithinTheTimeout) {
  // Greets properly and then says nothing, so the connection succeeds and the failure comes from
  // the first reply that is missing.
  ScriptedServer server([](ScriptedConnection& c) {
    c.Send("+OK ready\r\n");
    // Keeps the connection open, so that the task ends by its timeout and not because the server
    // went away.
    c.WaitForClose(10000);
  });
  AddAccount({.name = "Silent", .port = std::to_string(server.Port())});
  RunTask();
  EXPECT_EQ(observer_.errors.front(), "(Silent) Error #-1: A timeout has occured.");
  EXPECT_EQ(observer_.states.at(0), TaskRowState::kFailed);
  EXPECT_TRUE(Stored("Inbox").empty());
}

TEST_F(GetMailTaskTest, MailboxesAndIdentifiersAreOnDiskBeforeQuit) {
  ScriptedMailbox mailbox;
  mailbox.messages = {PlainMessage("one"), PlainMessage("two")};
  std::string inbox_at_quit = home_.File("inbox-at-quit.twm");
  std::vector<std::string> uidls_at_quit;
  // Runs on the server's side when QUIT arrives and copies the state of the disk at that moment.
  // Looking after the task has ended could not tell whether the files were written before or after
  // QUIT.
  mailbox.at_quit = [&] {
    CopyFile(MailboxPath("Inbox"), inbox_at_quit);
    UidlFileContents contents;
    LoadUidlFile(AppLocations().uidl_file, contents);
    // If no identifiers are on disk yet, the list stays empty and the comparison below fails,
    // instead of an element being read that is not there.
    if (!contents.accounts.empty()) uidls_at_quit = contents.accounts[0].fetched.Items();
  };
  RunAgainst(mailbox, /*leave_on_server=*/true);
  // If QUIT did not come, the hook did not run and the copies would say nothing about the order.
  ASSERT_TRUE(mailbox.quit);
  // The order of identifiers in the file is not what is tested here.
  std::sort(uidls_at_quit.begin(), uidls_at_quit.end());
  EXPECT_EQ(uidls_at_quit, (std::vector<std::string>{"uid-1", "uid-2"}));
  // Puts the copy among the mailboxes under a name of its own, so that Subjects can read it like
  // any other.
  ASSERT_TRUE(RenamePath(inbox_at_quit, MailboxPath("Snapshot")));
  EXPECT_EQ(Subjects("Snapshot"), (std::vector<std::string>{"one", "two"}));
}

TEST_F(GetMailTaskTest, AMessageThatCouldNotBeStoredIsNeitherDeletedNorKnown) {
  ScriptedMailbox mailbox;
  mailbox.messages = {PlainMessage("one")};
  // A folder where the mailbox file should be: it cannot be opened.
  ASSERT_TRUE(CreateDirectory(MailboxPath("Inbox")));
  RunAgainst(mailbox, /*leave_on_server=*/true);
  EXPECT_TRUE(mailbox.deleted.empty());
  // An identifier kept here would make the next task skip a message that is stored nowhere.
  EXPECT_TRUE(KnownUidls().empty());
  // Stops the test before back() is used on an empty list.
  ASSERT_FALSE(errors_.errors.empty());
  EXPECT_NE(errors_.errors.back().find("has occured applying an incoming rule for msg #1"), std::string::npos);
}

// A rule that stores into a mailbox that is gone (a sound rule too): every
// message goes to the Inbox, the task's log and Errors.log say so once, and
// nobody is asked in the middle of the task.
TEST_F(GetMailTaskTest, ABrokenRuleFilesToTheInboxAndIsLoggedOncePerTaskWithoutABox) {
  // Turned on so that Errors.log is written, which the end of each round reads.
  SetOption("Logging", "LogErrors", "1");
  for (int action : {kIncomingDownloadTo, kIncomingPlaySound, kIncomingForward}) {
    // Each round starts without the files of the one before. A rule left over would act as well,
    // and an old Errors.log would already hold the line that may occur only once.
    RemoveFile(MailboxPath("Inbox"));
    RemoveFile(AppLocations().uidl_file);  // the same messages come again
    RemoveFile(AppLocations().errors_log);
    RemoveFile(AppLocations().incoming_rules_file);
    cIncomingRule rule;
    rule.Criteria = "";
    rule.CriteriaType = 3;  // does not contain "": every message
    rule.ActionType = action;
    // No mailbox of this name is made, which is what breaks the rule. The forward address is
    // filled in for all three actions but could matter only to the forwarding one.
    rule.DownloadDestination = "Gone.twm";
    rule.ForwardAddress = "copy@example.org";
    AddRule(rule);
    ScriptedMailbox mailbox;
    mailbox.messages = {PlainMessage("one"), PlainMessage("two"), PlainMessage("three")};
    RunAgainst(mailbox);

    EXPECT_TRUE(prompt_.boxes.empty()) << action;
    EXPECT_TRUE(prompt_.asked.empty()) << action;
    EXPECT_TRUE(errors_.errors.empty()) << action;
    EXPECT_TRUE(observer_.errors.empty()) << action;
    EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"one", "three", "two"})) << action;
    // The missing mailbox must not be made on the way either.
    EXPECT_FALSE(FileExists(MailboxPath("Gone"))) << action;
    EXPECT_TRUE(Stored("Unsent").empty()) << action;  // nothing forwarded
    const std::string line = "Invalid rule: A rule corresponding to a received message points to an invalid "
                             "folder: " + MailboxPath("Gone") + " " + kReviewIncomingRuleText;
    // Fixes the place of the line as well as its number: the rule applies to all three messages,
    // but it is reported at message 1 and passed over in silence at messages 2 and 3.
    EXPECT_EQ(observer_.LinesIn(LogColour::kNote), (std::vector<std::string>{
                                                       "Retrieving message #1", line, "Retrieving message #2",
                                                       "Retrieving message #3"}))
        << action;
    std::string errors_log = testing::ReadTestFile(AppLocations().errors_log);
    // Needed along with the next check: if the line were missing, find and rfind would both give
    // npos and count as equal.
    EXPECT_NE(errors_log.find(line + "\r\n"), std::string::npos) << action;
    // The first and the last occurrence are the same, so the line is there once.
    EXPECT_EQ(errors_log.find(line), errors_log.rfind(line)) << action;
  }
}

// The bar runs over the account's messages: it only moves forward, and
// after message n of 4 it stands at n quarters.
TEST_F(GetMailTaskTest, ProgressFollowsTheMessagesOfTheAccount) {
  ScriptedMailbox mailbox;
  for (const char* subject : {"one", "two", "three", "four"}) mailbox.messages.push_back(PlainMessage(subject, 4000));
  RunAgainst(mailbox);
  const std::vector<int>& progress = observer_.progress;
  // back() and the checks below need at least one value.
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << ::testing::PrintToString(progress);
  // Each of the four messages is worth 25 percent, so each of these values must have been shown
  // exactly, not jumped over.
  for (int quarter : {25, 50, 75, 100})
    EXPECT_NE(std::find(progress.begin(), progress.end(), quarter), progress.end()) << quarter;
  EXPECT_EQ(progress.back(), 100);
  // Within a message the bar moves by its bytes, between the quarters.
  EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](int p) { return p % 25 != 0; }));
}

TEST(FetchPercentTest, CountsTheMessagesDoneAndTheShareOfTheOneArriving) {
  // Traced: 21 of 38 is 55.2, shown as 55; with half of the next message it is 21.5 of 38, or
  // 56.5, shown as 56. Fractions are cut off, not rounded.
  struct Case {
    uint32_t examined, total;
    // message_percent is held between 0 and 100. With 1 of 4 done, 250 counts as one full message
    // and gives 50, and -5 counts as nothing and gives 25. An account with no messages is at 100,
    // which also avoids a division by zero.
    int message_percent, expected;
  } const cases[] = {
      {0, 0, 0, 100}, {0, 38, 0, 0},    {21, 38, 0, 55},  {21, 38, 50, 56},
      {37, 38, 100, 100}, {38, 38, 0, 100}, {1, 4, 250, 50}, {1, 4, -5, 25},
  };
  for (const Case& c : cases) {
    AccountProgress progress{"a", c.examined, c.total, 0, 0};
    EXPECT_EQ(FetchPercent(progress, c.message_percent), c.expected) << c.examined << "/" << c.total;
  }
}

TEST_F(GetMailTaskTest, WithNobodyToAskForAPasswordTheAccountFailsWithoutConnecting) {
  AddAccount({.name = "NoPassword", .port = std::to_string(testing::ClosedPort()), .password = ""});
  RunTask();
  // Compares the whole list: an attempt to connect to the closed port would have added a row of
  // its own.
  EXPECT_EQ(observer_.errors, (std::vector<std::string>{"Account 'NoPassword' " + std::string(kNoPasswordText)}));
  EXPECT_EQ(observer_.states.at(0), TaskRowState::kFailed);
}

// Stands in for a user who types a password at once, and records each question in asked. A test
// can thus check both that the question came and that it did not.
class TypedPasswordPrompt : public testing::ScriptedPrompt {
 public:
  PasswordAnswer AskPop3Password(const std::string& caption, const std::string& title, const std::string&,
                                 std::string& password) override {
    // Gives rows such as "POP3 Prompt: Password for 'Ask'".
    asked.push_back(caption + ": " + title);
    password = "typed";
    return PasswordAnswer::kEntered;
  }
};

TEST_F(GetMailTaskTest, ATypedPasswordIsUsedForThisTaskAndNeverLogged) {
  TypedPasswordPrompt prompt;
  // Takes the place of the fixture's prompt_. This one is local to the test, so prompt_ is
  // installed again before the test returns.
  InstallPrompt(&prompt);
  ScriptedMailbox mailbox;
  ScriptedServer server([&](ScriptedConnection& c) { mailbox.Serve(c); });
  AddAccount({.name = "Ask", .port = std::to_string(server.Port()), .password = ""});
  RunTask();
  std::vector<std::string> lines = server.ReceivedLines();
  EXPECT_EQ(prompt.asked, (std::vector<std::string>{"POP3 Prompt: Password for 'Ask'"}));
  // Checks what really went over the connection: the server got the typed password, while the log
  // line below shows a placeholder.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PASS typed"), lines.end());
  EXPECT_TRUE(observer_.Logged("PASS <PASSWORD>"));
  // The stored account still has no password, so the answer was used without being saved.
  EXPECT_FALSE(ReadAccount("Ask").Password.size());
  InstallPrompt(&prompt_);
}

TEST_F(GetMailTaskTest, AnAccountThatSignsInWithOAuthIsNeverAskedForAPasswordAndToldWhyItFailed) {
  TypedPasswordPrompt prompt;
  InstallPrompt(&prompt);
  // The certificate is made out to the address the account connects to, and its fingerprint is
  // trusted below. The TLS connection therefore succeeds and the failure checked later is that of
  // signing in.
  testing::TestCertificate certificate = testing::SelfSignedCertificate({"IP:127.0.0.1"});
  FingerprintCertificateTrust trust(certificate.sha256_fingerprint);
  InstallCertificateTrust(&trust);
  ScriptedServer server([&](ScriptedConnection& c) {
    if (!c.StartTls(certificate)) return;
    c.Send("+OK ready\r\n");
    c.ReadLine();
    // The server offers XOAUTH2, so the sign-in cannot fail for want of a method both sides know.
    c.Send("+OK\r\nSASL PLAIN XOAUTH2\r\n.\r\n");
    c.WaitForClose();
  });
  // The part after "OAuthProvider " is the name by which the account refers to these settings,
  // here "Local".
  SetOption("OAuthProvider Local", "TokenEndpoint", "https://127.0.0.1:1/token");
  SetOption("OAuthProvider Local", "ClientId", "tidewing-test");
  AddAccount({.name = "Work", .port = std::to_string(server.Port()), .password = ""});
  // The security and sign-in settings are not given to AddAccount here, so the account is read
  // back, changed and written again. Properties and sign-in are written by separate calls, and
  // both are needed.
  AccountRecord account = ReadAccount("Work");
  account.POP3Security = "tls";
  account.Authentication = "oauth2";
  account.OAuthProviderName = "Local";
  ASSERT_TRUE(WriteAccountProperties(account));
  ASSERT_TRUE(WriteAccountSignIn(account));
  RunTask();
  std::vector<std::string> lines = server.ReceivedLines();
  // trust and prompt are local to this test, so the installed pointers are replaced before they go
  // out of scope.
  InstallCertificateTrust(nullptr);
  InstallPrompt(&prompt_);
  EXPECT_TRUE(prompt.asked.empty());
  // Never signed in: the account's source has no token, and what the user
  // reads tells how to sign in.
  ASSERT_FALSE(observer_.errors.empty());
  EXPECT_EQ(observer_.errors.front(),
            "(Work) Error #" + std::to_string(kPop3ErrorLogin) + ": " + SignInAgainText(ReadAccount("Work")));
  // CAPA is the only command the server received: without a token the task does not even begin to
  // sign in.
  EXPECT_EQ(lines, std::vector<std::string>{"CAPA"});
  EXPECT_EQ(observer_.states.at(0), TaskRowState::kFailed);
}

// The closing line is the last work of every task; it must not stay in the
// status bar once a task with errors has ended.
TEST_F(GetMailTaskTest, AFailedTaskLeavesNoClosingLineInTheStatusBar) {
  AddAccount({.name = "Closed", .port = std::to_string(testing::ClosedPort())});
  RunTask();
  ASSERT_FALSE(observer_.errors.empty());
  // The closing line is the last entry in statuses, yet the main status shows the text about
  // errors. Checking both tells "written and then replaced" from "not written at all".
  EXPECT_EQ(observer_.main_status, kMailCheckErrorsText);
  ASSERT_FALSE(observer_.statuses.empty());
  EXPECT_EQ(observer_.statuses.back(), kAllTasksCompletedText);
}

TEST_F(GetMailTaskTest, ErrorRowsGoToErrorsLogWhenAsked) {
  SetOption("Logging", "LogErrors", "1");
  AddAccount({.name = "Closed", .port = std::to_string(testing::ClosedPort())});
  RunTask();
  // Two rows are expected in this order: the account's own error and then the general one. Both
  // must also reach the log.
  EXPECT_EQ(observer_.errors, (std::vector<std::string>{"(Closed) Error #10061: Port not responding.",
                                                        kCouldNotConnectText}));
  std::string log = testing::ReadTestFile(AppLocations().errors_log);
  // The line end is part of the search, so the row has to end its line in the file with nothing
  // after it.
  EXPECT_NE(log.find("(Closed) Error #10061: Port not responding.\r\n"), std::string::npos);
  EXPECT_NE(log.find(std::string(kCouldNotConnectText) + "\r\n"), std::string::npos);
  EXPECT_EQ(observer_.tray_image, kTrayErrorsImage);
  EXPECT_EQ(observer_.sounds, (std::vector<std::string>{"MailErrorSound"}));
}

}  // namespace
}  // namespace tw
