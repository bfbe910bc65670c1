// The get-mail task against the real Dovecot of tests/peers: the edge cases
// of fetching that a real server can show, each account pointing at the one
// test mailbox.
#include <gtest/gtest.h>

#include <fstream>

#include "integration/peer_environment.h"
#include "support/test_maildrop.h"
#include "tasks/get_mail_fixture.h"
#include "tasks/get_mail_new_mail.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::GetMailFixture;
using testing::PlainMessage;
using testing::Pop3Peer;
using testing::TestAccount;
using testing::DeliverToMaildrop;
using testing::EmptyMaildrop;
using testing::MessagesInMaildrop;

// A message of exactly `total` bytes (CR LF line ends), as Dovecot lists it.
std::string ExactMessage(const std::string& subject, size_t total) {
  // With a body size of 0 this is just the header block and its blank line, so the padding below
  // is the whole body. `total` must not be smaller than that block, since `left` is unsigned.
  std::string text = PlainMessage(subject, 0);
  // 998 characters plus CR LF make 1000 bytes, the longest line the mail format allows, so padding
  // goes in steps of 1000.
  std::string line(998, 'z');
  while (text.size() + 1000 <= total) text += line + "\r\n";
  // For subject "big" the headers take 140 bytes. A total of 614400 then gets 614 full lines,
  // which leaves 260 bytes: 258 'w' and a CR LF.
  size_t left = total - text.size();
  if (left >= 2) text += std::string(left - 2, 'w') + "\r\n";
  return text;
}

std::string WithAttachments(const std::string& subject) {
  // Two attachments, one name with an extension and one without, because a number added to a taken
  // name goes to a different place in each. The base64 bodies decode to "%PDF-1.4\n" and "READ
  // ME\n".
  return "From: carol@example.org\r\nTo: bob@example.org\r\nSubject: " + subject +
         "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
         "--b1\r\nContent-Type: text/plain\r\n\r\nSee the files.\r\n"
         "--b1\r\nContent-Type: application/pdf; name=\"report.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
         "JVBERi0xLjQK\r\n"
         "--b1\r\nContent-Type: application/octet-stream; name=\"README\"\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\nUkVBRCBNRQo=\r\n--b1--\r\n";
}

// Answers the size question with a value set beforehand and keeps a copy of what was asked, so a
// test can check both that the question came and what it contained.
class SizeAnsweringPrompt : public testing::ScriptedPrompt {
 public:
  SizePromptAnswer AskExceedingSize(const ExceedingSizeQuestion& question) override {
    questions.push_back(question);
    return answer;
  }
  SizePromptAnswer answer = SizePromptAnswer::kSkipIt;
  std::vector<ExceedingSizeQuestion> questions;
};

class GetMailDovecotTest : public GetMailFixture {
 protected:
  void SetUp() override {
    // The base class comes first: it prepares the home folder, the mail folders and the event loop
    // that the rest of the test works with.
    GetMailFixture::SetUp();
    TW_REQUIRE_PEER(peer_);
    // All tests deliver into the same maildir, so mail left by an earlier one would change the
    // counts here. This needs `peer_.maildir`, hence its place after the peer check.
    EmptyServerMailbox();
    // The total of pending new mail outlives a single task, as
    // APendingTotalShowsAgainWithoutTheSound shows, so it has to be cleared or one test's mail
    // would be counted in the next.
    ResetNewMailIndicator();
  }

  void EmptyServerMailbox() {
    EmptyMaildrop(peer_.maildir);
  }

  void Deliver(const std::string& name, const std::string& text) {
    DeliverToMaildrop(peer_.maildir, name, text);
  }

  // Messages still on the server.
  size_t OnServer() const {
    return MessagesInMaildrop(peer_.maildir);
  }

  void RemoveFromServer(const std::string& name) {
    // A maildir message starts in new and moves to cur once the server has seen it, where its file
    // name gains a suffix with flags. Both folders are therefore searched and the name is matched
    // as a prefix; with names such as "m1" and "m10" the first would match both.
    for (const char* folder : {"/new/", "/cur/"})
      for (const std::string& file : ListDirectory(peer_.maildir + folder))
        if (file.rfind(name, 0) == 0) RemoveFile(peer_.maildir + folder + file);
  }

  // `server` keeps its default of 127.0.0.1. Two accounts made here under different names still
  // read the same mailbox, so the first one to delete its mail leaves nothing for the second.
  TestAccount Dovecot(const std::string& name = "Dovecot", bool leave_on_server = false) const {
    return {.name = name, .port = peer_.port, .user = peer_.user, .password = peer_.password,
            .leave_on_server = leave_on_server};
  }

  Pop3Peer peer_;
};

TEST_F(GetMailDovecotTest, AnAccountMissingInformationIsSkippedAndTheNextOneRuns) {
  // An empty server name is what makes this account incomplete; the port is valid, so nothing else
  // can be the cause of the skip.
  AddAccount({.name = "Broken", .server = "", .port = peer_.port});
  AddAccount(Dovecot());
  Deliver("m1", PlainMessage("one"));
  RunTask();
  EXPECT_EQ(observer_.rows, (std::vector<std::string>{"Check mail on account 'Broken'",
                                                      "Check mail on account 'Dovecot'"}));
  EXPECT_EQ(observer_.states, (std::vector<TaskRowState>{TaskRowState::kFailed, TaskRowState::kDone}));
  EXPECT_EQ(observer_.errors, (std::vector<std::string>{"Account 'Broken' is missing information. Skipped."}));
  EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"one"}));
  // The second account does not leave mail on the server, so the message is gone after it was
  // stored.
  EXPECT_EQ(OnServer(), 0u);
}

TEST_F(GetMailDovecotTest, LeaveOnServerFetchesOnceThenSaysAlreadyDownloaded) {
  // Switches on the session log file that the end of this test reads back.
  SetOption("Logging", "LogPOP3", "1");
  AddAccount(Dovecot("Dovecot", /*leave_on_server=*/true));
  Deliver("m1", PlainMessage("one"));
  Deliver("m2", PlainMessage("two"));
  RunTask();
  EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(KnownUidls().size(), 2u);

  // The server still lists both messages, so only the identifiers saved by the first run can keep
  // them from being stored twice.
  RunTask();
  EXPECT_EQ(new_mail_count_, 0);
  EXPECT_EQ(observer_.LinesIn(LogColour::kReceived).size() >= 2, true);
  EXPECT_TRUE(observer_.Logged("Msg #1 already downloaded."));
  EXPECT_TRUE(observer_.Logged("Msg #2 already downloaded."));
  EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(OnServer(), 2u);

  std::string log = testing::ReadTestFile(AppLocations().pop3_log);
  EXPECT_NE(log.find("USER " + peer_.user), std::string::npos);
  // The command stays visible in the log file while its argument is replaced; the last check makes
  // sure that the real password appears nowhere else in it either.
  EXPECT_NE(log.find("PASS <PASSWORD>"), std::string::npos);
  EXPECT_EQ(log.find(peer_.password), std::string::npos);
}

// A message deleted on the server is forgotten by the next task that lists
// its account's identifiers, over all accounts or for that one alone; an
// identifier that could be another account's stays.
class ForgetTest : public GetMailDovecotTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ForgetTest, IdentifiersOfDeletedMessages) {
  // A bare line in the file has no account attached. It cannot be told whose it is, so a listing
  // by "Dovecot" that lacks it is no proof that its message is gone.
  WriteFileAtomically(AppLocations().uidl_file, "other-account-uidl\r\n");
  // A second account that leaves mail on the server but is not checked: it is a possible owner of
  // the bare identifier and never gets to list its own.
  AddAccount({.name = "Resting", .port = std::to_string(testing::ClosedPort()), .leave_on_server = true,
              .do_not_check = true});
  AddAccount(Dovecot("Dovecot", /*leave_on_server=*/true));
  Deliver("m1", PlainMessage("one"));
  Deliver("m2", PlainMessage("two"));
  GetMailRequest request;
  if (GetParam()) request.account = "Dovecot";
  // The first run is limited to the one account in both modes, so the parameter affects just the
  // second run, the one under test.
  RunTask({.account = "Dovecot"});
  std::vector<std::string> before = KnownUidls();
  // One bare identifier from the file plus those of m1 and m2. After m1 is removed and the task
  // has listed again, two must remain.
  ASSERT_EQ(before.size(), 3u);
  RemoveFromServer("m1");
  RunTask(request);
  std::vector<std::string> after = KnownUidls();
  EXPECT_EQ(after.size(), 2u);
  EXPECT_EQ(std::count(after.begin(), after.end(), "other-account-uidl"), 1);
  // Forgetting an identifier does not touch the stored message.
  EXPECT_EQ(Subjects("Inbox"), (std::vector<std::string>{"one", "two"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, ForgetTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "SingleAccount" : "AllAccounts"); });

TEST_F(GetMailDovecotTest, AnAccountThatCannotListKeepsItsIdentifiersInATaskOverAllAccounts) {
  // Nothing listens on the port of "Unreachable", so it never delivers a list. An absent list must
  // not be taken for an empty one, or this identifier would be dropped and the mail fetched again
  // later.
  WriteFileAtomically(AppLocations().uidl_file, "unreachable-uidl\r\n");
  AddAccount({.name = "Unreachable", .port = std::to_string(testing::ClosedPort()), .leave_on_server = true});
  AddAccount(Dovecot("Dovecot", /*leave_on_server=*/true));
  Deliver("m1", PlainMessage("one"));
  RunTask();
  std::vector<std::string> known = KnownUidls();
  // The bare identifier and that of m1, which the working account has just fetched.
  EXPECT_EQ(known.size(), 2u);
  EXPECT_EQ(std::count(known.begin(), known.end(), "unreachable-uidl"), 1);
}

// The size limit of 500 KB and its three answers.
struct SizeCase {
  // The name becomes part of the test name, so it may hold only letters, digits and underscores.
  const char* name;
  size_t size;
  bool leave_on_server;
  SizePromptAnswer answer;
  // Expected results: whether the question came, whether the message is in the Inbox, and whether
  // the server still has it after the session.
  bool asked, stored, still_on_server;
};

class SizeLimitTest : public GetMailDovecotTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeLimitTest, AsksAfterTheDownloadAndDoesWhatWasAnswered) {
  SizeAnsweringPrompt prompt;
  prompt.answer = GetParam().answer;
  InstallPrompt(&prompt);
  SetOption("Options", "FetchSizeLimitExists", "1");
  // The option is in KB while message sizes are in bytes: 500 stands for 512000 bytes.
  SetOption("Options", "FetchSizeLimit", "500");
  AddAccount(Dovecot("Dovecot", GetParam().leave_on_server));
  Deliver("m1", ExactMessage("big", GetParam().size));
  RunTask();
  // `prompt` is local to this test, so the fixture's own prompt goes back in before the first
  // ASSERT, which could leave the function early with a pointer to a dead object still installed.
  InstallPrompt(&prompt_);
  ASSERT_EQ(prompt.questions.size(), GetParam().asked ? 1u : 0u);
  if (GetParam().asked) {
    EXPECT_EQ(prompt.questions[0].limit_kb, 500);
    EXPECT_EQ(prompt.questions[0].subject, "big");
    EXPECT_EQ(prompt.questions[0].size, static_cast<int64_t>(GetParam().size));
  }
  EXPECT_EQ(Stored("Inbox").size(), GetParam().stored ? 1u : 0u);
  EXPECT_EQ(OnServer(), GetParam().still_on_server ? 1u : 0u);
  // Known in every mode once stored or erased, so that a session ending
  // without QUIT never stores it twice; skipped on an account that deletes
  // its mail, it is put to the user again next time.
  EXPECT_EQ(KnownUidls().size(), GetParam().leave_on_server || !GetParam().still_on_server ? 1u : 0u);
}

// 614400 bytes, clearly above the limit of 512000.
constexpr size_t k600Kb = 600 * 1024;
// ExactlyAtTheLimit carries the answer kSkipIt, which would keep the message out of the Inbox;
// that it is stored shows that no question was asked at 512000 bytes. In the last case the
// account's setting to leave mail on the server outweighs the answer to erase.
INSTANTIATE_TEST_SUITE_P(
    Answers, SizeLimitTest,
    ::testing::Values(SizeCase{"SkipIt", k600Kb, false, SizePromptAnswer::kSkipIt, true, false, true},
                      SizeCase{"EraseFromServer", k600Kb, false, SizePromptAnswer::kEraseFromServer, true, false,
                               false},
                      SizeCase{"Fetch", k600Kb, false, SizePromptAnswer::kFetch, true, true, false},
                      SizeCase{"ExactlyAtTheLimit", 500 * 1024, false, SizePromptAnswer::kSkipIt, false, true, false},
                      SizeCase{"EraseKeepsOnServerWhenLeaving", k600Kb, true, SizePromptAnswer::kEraseFromServer,
                               true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GetMailDovecotTest, ATakenAttachmentNameGetsANumberBeforeItsExtension) {
  AddAccount(Dovecot());
  // Both messages bring the same two file names, so the second one finds both taken.
  Deliver("m1", WithAttachments("first"));
  Deliver("m2", WithAttachments("second"));
  RunTask();
  // "report.pdf" becomes "report (1).pdf", while "README" has no extension and gets the number at
  // its end. The numbered report sorts first because a space comes before a full stop.
  EXPECT_EQ(ListDirectory(attachments_),
            (std::vector<std::string>{"README", "README (1)", "report (1).pdf", "report.pdf"}));
  std::vector<cTW3Message> stored = Stored("Inbox");
  ASSERT_EQ(stored.size(), 2u);
  for (const cTW3Message& message : stored) {
    EXPECT_TRUE(message.HasAttachments);
    EXPECT_EQ(message.Attachments.size(), 2u);
  }
  // The content shows that the renamed file was decoded and written in full, not just created.
  EXPECT_EQ(testing::ReadTestFile(attachments_ + "report (1).pdf"), "%PDF-1.4\n");
}

TEST_F(GetMailDovecotTest, DeleteRuleOnLeaveOnServerNeitherStoresNorDeletesButKnows) {
  cIncomingRule rule;
  rule.CriteriaType = 3;  // does not contain "": every message
  rule.ActionType = kIncomingDeleteFromServer;
  AddRule(rule);
  AddAccount(Dovecot("Dovecot", /*leave_on_server=*/true));
  Deliver("m1", PlainMessage("one"));
  RunTask();
  EXPECT_TRUE(Stored("Inbox").empty());
  // The account's setting to leave mail on the server wins over the rule's action, yet the
  // identifier is recorded.
  EXPECT_EQ(OnServer(), 1u);
  EXPECT_EQ(KnownUidls().size(), 1u);
  // The recorded identifier settles the message in the second run, before it would be downloaded
  // again.
  RunTask();
  EXPECT_TRUE(observer_.Logged("Msg #1 already downloaded."));
}

TEST_F(GetMailDovecotTest, StopInTheMiddleClosesTheConnectionAndSkipsTheRest) {
  // Both accounts read the same mailbox, so if the second one still ran after the stop it would
  // empty the server and the count at the end would be 0 instead of 2.
  AddAccount(Dovecot("First"));
  AddAccount(Dovecot("Second"));
  for (const char* name : {"one", "two", "three"}) Deliver(name, PlainMessage(name));
  RunTask({}, [this](GetMailTask& task) {
    // Stopping from inside the log callback ties the stop to a fixed point, after message 1 is
    // stored and as message 2 begins, without depending on timing.
    observer_.on_log = [&task](const std::string& text) {
      if (text == "Retrieving message #2") task.Stop();
    };
  });
  EXPECT_TRUE(observer_.Logged(kStoppingText));
  EXPECT_EQ(observer_.errors, (std::vector<std::string>{kTransferCancelledText}));
  // A single entry means that the row of "Second" never changed its state, because the recorder
  // grows this list only up to the highest row that changed.
  EXPECT_EQ(observer_.states, (std::vector<TaskRowState>{TaskRowState::kFailed}));
  EXPECT_TRUE(observer_.ended_with_errors);
  EXPECT_EQ(observer_.tray_image, kTrayErrorsImage);
  EXPECT_EQ(Stored("Inbox").size(), 1u);
  EXPECT_EQ(OnServer(), 2u);  // QUIT was sent: the stored message is gone there
}

TEST_F(GetMailDovecotTest, APendingTotalShowsAgainWithoutTheSound) {
  AddAccount(Dovecot());
  Deliver("m1", PlainMessage("one"));
  RunTask();
  EXPECT_EQ(observer_.sounds, (std::vector<std::string>{"NewMailSound"}));
  EXPECT_EQ(observer_.main_status, "1 new emails");
  // No new mail arrives for this run, and RunTask starts with a fresh observer, so everything
  // checked below was shown by the second run.
  RunTask();
  EXPECT_TRUE(observer_.sounds.empty());
  EXPECT_EQ(observer_.main_status, "1 new emails");
  EXPECT_EQ(observer_.tray_image, kTrayNewMailImage);
  EXPECT_EQ(observer_.tray_tooltip, "1 new email(s) - Corvane Tidewing");
  EXPECT_EQ(observer_.new_mail_total, 1);
  EXPECT_TRUE(observer_.new_mail_pending);
}

}  // namespace
}  // namespace tw
