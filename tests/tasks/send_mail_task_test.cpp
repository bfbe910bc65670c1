// The send task against scripted SMTP servers: what is filed and what stays
// in Unsent when the server refuses, breaks off or misbehaves, the queue's
// rules (one send per message, one task per account, offline batches), and
// the durable filing.
#include "tasks/send_mail_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "rules/matches_criteria.h"
#include "rules/outgoing_rule_matching.h"
#include "rules/outgoing_rules.h"
#include "tasks/interrupted_filings.h"
#include "tasks/send_fixture.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::ScriptedConnection;
using testing::ScriptedServer;
using Keys = std::vector<std::string>;

// A willing server until QUIT; a recipient that begins with "refused" gets a
// 550. Serves any number of messages on its one connection.
const ScriptedServer::Script WillingServer = testing::WillingSmtpServer();

size_t CountLines(const std::vector<std::string>& lines, const std::string& wanted) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), wanted));
}

// The recipients of every transaction whose data the server read to its
// end: an envelope sent ahead over a connection that then ended is none.
std::multiset<std::string> Delivered(const std::vector<std::string>& lines) {
  std::multiset<std::string> delivered;
  std::vector<std::string> envelope;
  for (const std::string& line : lines) {
    if (line.starts_with("MAIL FROM:")) envelope.clear();
    if (line.starts_with("RCPT TO:")) envelope.push_back(line.substr(8));
    if (line == ".") delivered.insert(envelope.begin(), envelope.end());
  }
  return delivered;
}

Keys Sorted(Keys keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

class SendMailTaskTest : public testing::SendFixture {
 protected:
  // The next case of a table starts without mailboxes and tasks.
  void StartAfresh() {
    RemoveFile(unsent_);
    RemoveFile(sent_items_);
    registry_.reset();
    tasks_.clear();
    observers_.clear();
  }
};

TEST_F(SendMailTaskTest, AcceptedMessagesLeaveUnsentForSentItems) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "bob@example.org", "one")},
         {"TW35Msg_2", Outgoing("work", "carol@example.org", "two")}});
  SendAll();

  EXPECT_EQ(KeysInFile(unsent_), Keys{});
  EXPECT_EQ(KeysInFile(sent_items_), (Keys{"TW35Msg_1", "TW35Msg_2"}));
  ASSERT_EQ(tasks_.size(), 1u);  // account names meet without letter case
  EXPECT_EQ(tasks_[0]->State(), SendTaskState::kClosed);
  EXPECT_TRUE(Observer().closed);
  EXPECT_EQ(Observer().status, " 2 email(s) sent.");
  EXPECT_EQ(Observer().counter, "Sending message #2 out of a total of 2.");
  EXPECT_EQ(Observer().sounds, Keys{"MailSentSound"});
  EXPECT_TRUE(errors_.errors.empty());
  EXPECT_EQ(CountLines(server.ReceivedLines(), "DATA"), 2u);
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
}

// A move rule into a mailbox that was removed: every message goes to Sent
// Items, the task's log and Errors.log say so once, and nobody is asked.
TEST_F(SendMailTaskTest, RuleIntoAMissingMailboxFilesIntoSentItemsAndIsLoggedOnce) {
  IniFile(AppLocations().options_file).WriteBool("Logging", "LogErrors", true);
  cOutgoingRule rule;
  rule.CriteriaType = kCriteriaDoesNotContain;  // with "": every message
  rule.ActionType = kOutgoingMoveTo;
  rule.MoveDestination = "Gone.twm";
  LoadOutgoingRules();
  ASSERT_TRUE(AddOutgoingRule(rule));
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "bob@example.org", "one")},
         {"TW35Msg_2", Outgoing("Work", "carol@example.org", "two")}});
  SendAll();

  EXPECT_EQ(KeysInFile(sent_items_), (Keys{"TW35Msg_1", "TW35Msg_2"}));
  EXPECT_FALSE(FileExists(mail_root_ + "Gone.twm"));
  EXPECT_TRUE(prompt_.boxes.empty());
  EXPECT_TRUE(prompt_.asked.empty());
  const std::string line = "Invalid rule: A rule corresponding to a sent message points to an invalid folder: " +
                           mail_root_ + "Gone.twm " + kReviewOutgoingRuleText;
  EXPECT_EQ(CountLines(Observer().log, line), 1u);
  std::string errors_log = testing::ReadTestFile(AppLocations().errors_log);
  EXPECT_EQ(errors_log.find(line), errors_log.rfind(line));
  EXPECT_NE(errors_log.find(line + "\r\n"), std::string::npos);
}

// Unsent lets go of the bytes of what left it, and keeps what stays.
TEST_F(SendMailTaskTest, UnsentMostlyEmptiedShrinksOnDisk) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  std::vector<std::pair<std::string, cTW3Message>> queued;
  for (int n = 1; n <= 20; ++n) {
    cTW3Message message = Outgoing("Work", n == 20 ? "refused@example.org" : "bob@example.org", std::to_string(n));
    message.Body = std::vector<std::string>(200, "a line of " + std::to_string(n) + " that fills the mailbox");
    queued.push_back({"TW35Msg_" + std::string(n < 10 ? "0" : "") + std::to_string(n), message});
  }
  Queue(queued);
  int64_t before = FileSize(unsent_);
  SendAll();

  EXPECT_EQ(KeysInFile(unsent_), Keys{"TW35Msg_20"});
  EXPECT_LT(FileSize(unsent_), before / 5);
  EXPECT_EQ(KeysInFile(sent_items_).size(), 19u);
}

TEST_F(SendMailTaskTest, SecondOfThreeRefusedFilesOnlyTheFirst) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "bob@example.org", "one")},
         {"TW35Msg_2", Outgoing("Work", "refused@example.org", "two")},
         {"TW35Msg_3", Outgoing("Work", "carol@example.org", "three")}});
  SendAll();

  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_1"});
  EXPECT_EQ(KeysInFile(unsent_), (Keys{"TW35Msg_2", "TW35Msg_3"}));
  ASSERT_EQ(tasks_.size(), 1u);
  EXPECT_EQ(tasks_[0]->State(), SendTaskState::kShowingErrors);
  EXPECT_TRUE(Observer().errors_page);
  EXPECT_EQ(Observer().errors, Keys{"Err #550: 5.1.1 Recipient address rejected"});
  EXPECT_EQ(Observer().sounds, Keys{"MailErrorSound"});
  EXPECT_EQ(Observer().status, "Error sending mail");
  const cOutgoingQueue& queue = tasks_[0]->Queue();
  EXPECT_EQ(queue.RowState(0), SendRowState::kDone);
  EXPECT_EQ(queue.RowState(1), SendRowState::kFailed);
  EXPECT_EQ(queue.RowState(2), SendRowState::kWaiting);
  EXPECT_EQ(CountLines(server.ReceivedLines(), "DATA"), 1u);
}

TEST_F(SendMailTaskTest, RefusedCcAfterAcceptedToIsNotSentAndSaysSo) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  cTW3Message message = Outgoing("Work", "bob@example.org", "half");
  message.CC = "refused@example.org";
  message.BCC = "dave@example.org";
  Queue({{"TW35Msg_1", message}});
  SendAll();

  EXPECT_EQ(KeysInFile(unsent_), Keys{"TW35Msg_1"});
  EXPECT_EQ(KeysInFile(sent_items_), Keys{});
  EXPECT_TRUE(Observer().sent.empty());
  ASSERT_EQ(Observer().errors.size(), 2u);
  EXPECT_EQ(Observer().errors[1],
            "Message #1 reached its To recipients but was refused for its CC recipients. It stays in its mailbox; "
            "sending it again sends it to the To recipients a second time.");
  EXPECT_EQ(tasks_[0]->Queue().RowState(0), SendRowState::kFailed);
  std::vector<std::string> lines = server.ReceivedLines();
  EXPECT_EQ(CountLines(lines, "RCPT TO:<dave@example.org>"), 0u);  // BCC never tried
}

TEST_F(SendMailTaskTest, MissingAttachmentFailsThatMessageAndTheNextGoesOn) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  cTW3Message broken = Outgoing("Work", "bob@example.org", "with attachment");
  broken.HasAttachments = true;
  broken.Attachments = {home_.File("gone.pdf")};
  Queue({{"TW35Msg_1", broken}, {"TW35Msg_2", Outgoing("Work", "carol@example.org", "plain")}});
  SendAll();

  EXPECT_EQ(KeysInFile(unsent_), Keys{"TW35Msg_1"});
  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_2"});
  std::string expected = "'Cannot open file \"" + home_.File("gone.pdf") +
                         "\". No such file or directory' has occured when sending message #1 on account Work";
  EXPECT_EQ(errors_.errors, Keys{expected});
  EXPECT_EQ(Observer().errors, Keys{expected});  // and the window ends on its errors
  EXPECT_EQ(tasks_[0]->Queue().RowState(0), SendRowState::kFailed);
  EXPECT_EQ(tasks_[0]->State(), SendTaskState::kShowingErrors);
}

// Hostile servers: each gives a clear error within the time limit, and the
// message stays in Unsent.
TEST_F(SendMailTaskTest, HostileServersLeaveTheMessageInUnsent) {
  auto up_to = [](const std::string& command) {
    return [command](ScriptedConnection& connection) {
      connection.Send("220 test\r\n");
      for (std::string line = connection.ReadLine(); !connection.Closed() && line.rfind(command, 0) != 0;
           line = connection.ReadLine()) {
        connection.Send(line == "DATA" ? "354 go\r\n" : "250 ok\r\n");
      }
    };
  };
  struct HostileCase {
    const char* name;
    ScriptedServer::Script script;
    std::string error;
  } const cases[] = {
      {"silence after MAIL FROM",
       [&](ScriptedConnection& c) {
         up_to("MAIL FROM")(c);
         c.WaitForClose(5000);
       },
       "Err #-1: A timeout has occured."},
      {"disconnect after DATA",
       [&](ScriptedConnection& c) {
         up_to("DATA")(c);
         c.Send("354 go\r\n");
         while (!c.Closed() && c.ReadLine() != ".") {
         }
         c.Close();
       },
       ""},
      {"550 to RCPT",
       [&](ScriptedConnection& c) {
         up_to("RCPT")(c);
         c.Send("550 no such user\r\n");
         c.WaitForClose(5000);
       },
       "Err #550: no such user"},
      {"a reply line of megabytes",
       [&](ScriptedConnection& c) {
         up_to("MAIL FROM")(c);
         c.Send("250 " + std::string(3 * 1024 * 1024, 'x'));
         c.WaitForClose(5000);
       },
       "Err #-2: The server sent a reply line that is too long."},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartAfresh();
    errors_.errors.clear();
    ScriptedServer server(c.script);
    AddAccount("Work", server.Port());
    Queue({{"TW35Msg_1", Outgoing("Work", "bob@example.org", "one")}});
    auto started = std::chrono::steady_clock::now();
    SendAll();
    auto took = std::chrono::steady_clock::now() - started;

    EXPECT_LT(took, std::chrono::milliseconds(settings_.reply_timeout_ms + 1500));
    EXPECT_EQ(KeysInFile(unsent_), Keys{"TW35Msg_1"});
    EXPECT_EQ(KeysInFile(sent_items_), Keys{});
    ASSERT_FALSE(Observer().errors.empty());
    if (!c.error.empty()) {
      EXPECT_EQ(Observer().errors.front(), c.error);
    }
    EXPECT_EQ(tasks_[0]->State(), SendTaskState::kShowingErrors);
  }
}

TEST_F(SendMailTaskTest, ServerThatDoesNotAnswerTheConnectionIsReported) {
  int closed_port = testing::ClosedPort();
  AddAccount("Work", closed_port);
  AddAccount("Empty", 25, "");
  Queue({{"TW35Msg_1", Outgoing("Work", "bob@example.org", "one")},
         {"TW35Msg_2", Outgoing("Empty", "bob@example.org", "two")}});
  SendAll();

  ASSERT_EQ(tasks_.size(), 2u);
  EXPECT_EQ(Observer(0).errors,
            Keys{"Could not connect: Connection refused (127.0.0.1:" + std::to_string(closed_port) + ")"});
  EXPECT_EQ(Observer(1).errors, Keys{"Empty has missing vital info."});
  EXPECT_EQ(KeysInFile(unsent_), (Keys{"TW35Msg_1", "TW35Msg_2"}));
}

// A server with a limit of messages per connection answers RSET after each
// message with 421, or hangs up: every message it took is sent and filed
// once, the task connects again for the rest (and for the CC list of a
// message whose To list went through), and nothing counts as an error.
TEST_F(SendMailTaskTest, ServerEndingTheConnectionAfterEachMessageStillGetsTheWholeQueueOnce) {
  struct Case {
    const char* what;
    bool pipelining;
    bool hang_up;
    bool with_cc;
  };
  const Case cases[] = {
      {"421 to RSET", false, false, false},
      {"421 to RSET, a CC list", false, false, true},
      {"hang-up", false, true, true},
      {"421 to RSET, pipelined", true, false, false},
      {"421 to RSET, pipelined, a CC list", true, false, true},
      {"hang-up, pipelined", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartAfresh();
    size_t connections = c.with_cc ? 4 : 3;
    ScriptedServer server(std::vector<ScriptedServer::Script>(
        connections, testing::OneMessagePerConnectionServer(c.pipelining, c.hang_up)));
    AddAccount("Work", server.Port());
    cTW3Message first = Outgoing("Work", "bob@example.org", "one");
    if (c.with_cc) first.CC = "carol@example.org";
    Queue({{"TW35Msg_1", first},
           {"TW35Msg_2", Outgoing("Work", "dave@example.org", "two")},
           {"TW35Msg_3", Outgoing("Work", "erin@example.org", "three")}});
    SendAll();

    EXPECT_EQ(KeysInFile(sent_items_), (Keys{"TW35Msg_1", "TW35Msg_2", "TW35Msg_3"}));
    EXPECT_EQ(KeysInFile(unsent_), Keys{});
    EXPECT_EQ(Observer().errors, Keys{});
    EXPECT_EQ(Observer().status, " 3 email(s) sent.");
    EXPECT_EQ(tasks_[0]->State(), SendTaskState::kClosed);
    std::vector<std::string> lines = server.ReceivedLines();
    EXPECT_EQ(CountLines(lines, "."), connections);
    std::multiset<std::string> expected = {"<bob@example.org>", "<dave@example.org>", "<erin@example.org>"};
    if (c.with_cc) expected.insert("<carol@example.org>");
    EXPECT_EQ(Delivered(lines), expected);
    for (const std::string& name : ListDirectory(mail_root_)) EXPECT_FALSE(IsSentJournalName(name)) << name;
  }
}

// The To list went through, and then no new connection could be made for
// the CC list: the message stays, and the error names what was missed.
TEST_F(SendMailTaskTest, ACcListLeftWithoutAConnectionIsNamed) {
  ScriptedServer server({testing::OneMessagePerConnectionServer(false, false), [](ScriptedConnection& connection) {
                           connection.Send("554 5.3.2 No service for you\r\n");
                           connection.WaitForClose(3000);
                         }});
  AddAccount("Work", server.Port());
  cTW3Message message = Outgoing("Work", "bob@example.org", "half");
  message.CC = "carol@example.org";
  Queue({{"TW35Msg_1", message}, {"TW35Msg_2", Outgoing("Work", "dave@example.org", "two")}});
  SendAll();

  EXPECT_EQ(KeysInFile(unsent_), (Keys{"TW35Msg_1", "TW35Msg_2"}));
  EXPECT_EQ(KeysInFile(sent_items_), Keys{});
  EXPECT_EQ(Observer().errors,
            (Keys{"Err #554: 5.3.2 No service for you", "Could not connect: 5.3.2 No service for you",
                  "Message #1 reached its To recipients but could not be sent to its CC recipients. It stays in its "
                  "mailbox; sending it again sends it to the To recipients a second time."}));
  EXPECT_EQ(tasks_[0]->Queue().RowState(0), SendRowState::kFailed);
  EXPECT_EQ(tasks_[0]->Queue().RowState(1), SendRowState::kWaiting);
}

TEST_F(SendMailTaskTest, SameMessageQueuedTwiceIsSentOnce) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "bob@example.org", "one")}});
  // The second "Send Now" spells the same mailbox differently.
  ASSERT_TRUE(DoSendMessage(Registry(), unsent_, "TW35Msg_1"));
  ASSERT_TRUE(DoSendMessage(Registry(), mail_root_ + "./" + kUnsentMailbox, "TW35Msg_1"));
  RunTasks();

  ASSERT_EQ(tasks_.size(), 1u);
  EXPECT_EQ(tasks_[0]->Queue().Count(), 1);
  EXPECT_EQ(CountLines(server.ReceivedLines(), "DATA"), 1u);
  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_1"});
}

TEST_F(SendMailTaskTest, TwoAccountsSendOverTheirOwnConnections) {
  ScriptedServer first(WillingServer), second(WillingServer);
  AddAccount("Home", first.Port());
  AddAccount("Work", second.Port());
  Queue({{"TW35Msg_1", Outgoing("Home", "bob@example.org", "home")},
         {"TW35Msg_2", Outgoing("Work", "carol@example.org", "work")}});
  SendAll();

  ASSERT_EQ(tasks_.size(), 2u);
  EXPECT_EQ(Observer(0).counter, "Sending message #1 out of a total of 1.");
  EXPECT_EQ(Observer(1).counter, "Sending message #1 out of a total of 1.");
  EXPECT_EQ(CountLines(first.ReceivedLines(), "RCPT TO:<bob@example.org>"), 1u);
  EXPECT_EQ(CountLines(second.ReceivedLines(), "RCPT TO:<carol@example.org>"), 1u);
  EXPECT_EQ(KeysInFile(sent_items_), (Keys{"TW35Msg_1", "TW35Msg_2"}));
}

TEST_F(SendMailTaskTest, OfflineBatchAnsweredYesSendsOnlyTheLastMessage) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "a@example.org", "one")},
         {"TW35Msg_2", Outgoing("Work", "b@example.org", "two")},
         {"TW35Msg_3", Outgoing("Work", "c@example.org", "three")}});
  bool offline = true;
  Registry().is_offline = [&] { return offline; };
  Registry().go_online = [&] { offline = false; };
  prompt_.answers = {PromptAnswer::kYes};
  SendAll();

  EXPECT_EQ(prompt_.asked, Keys{std::string(kWorkingOfflineCaption) + ": " + kWorkingOfflineText});
  EXPECT_FALSE(offline);
  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_3"});
  EXPECT_EQ(KeysInFile(unsent_), (Keys{"TW35Msg_1", "TW35Msg_2"}));
}

TEST_F(SendMailTaskTest, OfflineAnsweredNoSendsNothing) {
  AddAccount("Work", testing::ClosedPort());
  Queue({{"TW35Msg_1", Outgoing("Work", "a@example.org", "one")}});
  Registry().is_offline = [] { return true; };
  SendAll();

  EXPECT_TRUE(tasks_.empty());
  EXPECT_EQ(KeysInFile(unsent_), Keys{"TW35Msg_1"});
}

// While the main window holds Unsent and Sent Items open, their files are
// written only when they close: the task writes them after each filing.
TEST_F(SendMailTaskTest, FilingReachesTheDiskWhileOthersHoldTheMailboxes) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "bob@example.org", "one")}});
  TQDB* unsent = nullptr;
  TQDB* sent_items = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(unsent_, "main window", unsent));
  ASSERT_TRUE(data_.OpenMailbox(sent_items_, "main window", sent_items));
  SendAll();

  EXPECT_EQ(KeysInFile(unsent_), Keys{});
  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_1"});
  data_.ReleaseMailbox(unsent);
  data_.ReleaseMailbox(sent_items);
}

// What a crash leaves: the mail folder's files as they are on disk after
// each message was filed. Started on any of them, the program files what was
// sent and sends only the rest: every message is then in Unsent or in Sent
// Items, once, and none that went out is still waiting.
TEST_F(SendMailTaskTest, AfterACrashAtAnyMessageNoneIsLostOrSentAgain) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  std::vector<std::pair<std::string, cTW3Message>> queued;
  Keys all_keys;
  for (int n = 1; n <= 30; ++n) {
    all_keys.push_back("TW35Msg_" + std::to_string(n));
    queued.push_back({all_keys.back(), Outgoing("Work", "bob@example.org", std::to_string(n))});
  }
  Queue(queued);
  // The files a crash would leave: the mailboxes and the journal; the engine's
  // working files are thrown away at start-up.
  auto snapshot_into = [&](const std::string& folder) {
    CreateDirectory(folder);
    for (const std::string& name : ListDirectory(mail_root_))
      if (name.ends_with(".twm") || IsSentJournalName(name)) ASSERT_TRUE(CopyFile(mail_root_ + name, folder + name));
  };
  std::vector<std::string> snapshots;
  Keys sent_order;
  Registry();
  registry_->observe_new_task = [&](TSendMailTask& task) {
    tasks_.push_back(task.shared_from_this());
    observers_.push_back(std::make_unique<testing::RecordingSendObserver>());
    observers_.back()->on_sent = [&](const std::string& key) {
      sent_order.push_back(key);
      snapshots.push_back(home_.File("crash" + std::to_string(snapshots.size() + 1)) + "/");
      snapshot_into(snapshots.back());
    };
    return observers_.back().get();
  };
  SendAll();
  ASSERT_EQ(snapshots.size(), queued.size());
  EXPECT_EQ(KeysInFile(unsent_), Keys{});
  EXPECT_EQ(Sorted(KeysInFile(sent_items_)), Sorted(all_keys));
  registry_.reset();

  for (size_t sent = 1; sent <= snapshots.size(); ++sent) {
    SCOPED_TRACE("crash after message " + std::to_string(sent));
    for (const std::string& name : ListDirectory(mail_root_)) RemoveFile(mail_root_ + name);
    for (const std::string& name : ListDirectory(snapshots[sent - 1]))
      ASSERT_TRUE(CopyFile(snapshots[sent - 1] + name, mail_root_ + name));
    TDataMain restarted;
    CompleteInterruptedFilings(restarted, mail_root_);
    restarted.ReleaseAllMailboxes();

    Keys waiting = KeysInFile(unsent_);
    Keys filed = KeysInFile(sent_items_);
    EXPECT_EQ(Sorted(waiting), Sorted(Keys(sent_order.begin() + static_cast<long>(sent), sent_order.end())));
    Keys everywhere = waiting;
    everywhere.insert(everywhere.end(), filed.begin(), filed.end());
    EXPECT_EQ(Sorted(everywhere), Sorted(all_keys));  // each once
    for (const std::string& name : ListDirectory(mail_root_)) EXPECT_FALSE(IsSentJournalName(name)) << name;
  }
}

TEST_F(SendMailTaskTest, StopEndsTheWorkWithTheRestStillInUnsent) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "a@example.org", "one")},
         {"TW35Msg_2", Outgoing("Work", "b@example.org", "two")}});
  SendAllUnsent(Registry());
  ASSERT_EQ(tasks_.size(), 1u);
  EXPECT_FALSE(Registry().Close(*tasks_[0]));  // refused while sending: asks it to stop
  RunTasks();

  EXPECT_EQ(KeysInFile(unsent_), (Keys{"TW35Msg_1", "TW35Msg_2"}));
  EXPECT_EQ(Observer().errors, Keys{kTransferCancelledText});
  EXPECT_TRUE(tasks_[0]->CanClose());
  EXPECT_TRUE(Registry().Close(*tasks_[0]));
  EXPECT_TRUE(Registry().Tasks().empty());
}

// "Send now" on rows of which the last was sent meanwhile by another
// window: the others still go out.
TEST_F(SendMailTaskTest, ABatchWhoseLastMessageIsGoneStillSendsTheOthers) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "a@example.org", "one")}});
  EXPECT_TRUE(SendStoredMessages(Registry(), unsent_, {"TW35Msg_1", "TW35Msg_2"}));
  RunTasks();

  ASSERT_EQ(tasks_.size(), 1u);
  EXPECT_EQ(tasks_[0]->State(), SendTaskState::kClosed);
  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_1"});
}

// A queued message is read when its turn comes: one deleted from Unsent
// after it was queued fails with a clear error, and the next goes on.
TEST_F(SendMailTaskTest, AMessageDeletedAfterQueueingFailsAndTheNextGoesOn) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "a@example.org", "one")},
         {"TW35Msg_2", Outgoing("Work", "b@example.org", "two")}});
  SendAllUnsent(Registry());
  TQDB* unsent = nullptr;
  ASSERT_TRUE(data_.OpenMailbox(unsent_, "test", unsent));
  ASSERT_TRUE(unsent->FindKey("TW35Msg_1"));
  unsent->Delete();
  ASSERT_TRUE(data_.ReleaseMailbox(unsent));
  RunTasks();

  EXPECT_EQ(KeysInFile(unsent_), Keys{});
  EXPECT_EQ(KeysInFile(sent_items_), Keys{"TW35Msg_2"});
  EXPECT_EQ(Observer().errors, Keys{"Message #1 is no longer in its mailbox, so it was not sent."});
  EXPECT_EQ(tasks_[0]->Queue().RowState(0), SendRowState::kFailed);
  EXPECT_EQ(tasks_[0]->Queue().Item(0).Message.Subject, "one");  // the row keeps its text
  EXPECT_EQ(CountLines(server.ReceivedLines(), "DATA"), 1u);
}

// With PIPELINING each message's envelope goes out with the data of the
// one before; what the server refuses, or a stop, still ends the work there,
// and the message whose envelope went ahead is never sent.
TEST_F(SendMailTaskTest, WithPipeliningTheNextEnvelopeGoesAheadAndAnEndStillHoldsAtItsMessage) {
  struct Case {
    const char* what;
    bool stop_after_first;
    Keys sent_items;
    Keys unsent;
    size_t data_ends;
  };
  const Case cases[] = {
      {"all accepted", false, {"TW35Msg_1", "TW35Msg_2", "TW35Msg_3", "TW35Msg_4"}, {}, 4},
      {"the third's data refused", false, {"TW35Msg_1", "TW35Msg_2"}, {"TW35Msg_3", "TW35Msg_4"}, 3},
      {"stopped after the first", true, {"TW35Msg_1"}, {"TW35Msg_2", "TW35Msg_3", "TW35Msg_4"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartAfresh();
    ScriptedServer server(testing::WillingSmtpServer("554 5.7.1 Message refused", nullptr, true));
    AddAccount("Work", server.Port());
    cTW3Message third = Outgoing("Work", "c@example.org", "three");
    if (c.unsent.size() == 2) third.Body = {"Hello,", "REFUSE-DATA"};
    Queue({{"TW35Msg_1", Outgoing("Work", "a@example.org", "one")},
           {"TW35Msg_2", Outgoing("Work", "b@example.org", "two")},
           {"TW35Msg_3", third},
           {"TW35Msg_4", Outgoing("Work", "d@example.org", "four")}});
    SendAllUnsent(Registry());
    if (c.stop_after_first) Observer().on_sent = [&](const std::string&) { tasks_[0]->Stop(); };
    RunTasks();

    EXPECT_EQ(KeysInFile(sent_items_), c.sent_items);
    EXPECT_EQ(KeysInFile(unsent_), c.unsent);
    std::vector<std::string> lines = server.ReceivedLines();
    EXPECT_EQ(CountLines(lines, "."), c.data_ends);
    // At most the envelope after the last data went out ahead (the server
    // may not read it before the client leaves).
    EXPECT_LE(CountLines(lines, "DATA"), c.data_ends + 1);
    EXPECT_EQ(CountLines(lines, "QUIT"), c.unsent.empty() ? 1u : 0u);
  }
}

// The program closing every mailbox by force while a task holds some: the
// task opens them again instead of using what was closed.
TEST_F(SendMailTaskTest, MailboxesClosedUnderATaskAreOpenedAgain) {
  ScriptedServer server(WillingServer);
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "a@example.org", "one")},
         {"TW35Msg_2", Outgoing("Work", "b@example.org", "two")}});
  SendAllUnsent(Registry());
  Observer().on_sent = [&](const std::string&) { data_.ReleaseAllMailboxes(); };
  RunTasks();

  EXPECT_EQ(KeysInFile(unsent_), Keys{});
  EXPECT_EQ(KeysInFile(sent_items_), (Keys{"TW35Msg_1", "TW35Msg_2"}));
  EXPECT_EQ(data_.OpenMailboxCount(), 0u);
}

TEST_F(SendMailTaskTest, AFinishedTaskTakesNoMoreMessages) {
  AddAccount("Work", testing::ClosedPort());
  Queue({{"TW35Msg_1", Outgoing("Work", "a@example.org", "one")}});
  SendAll();
  ASSERT_EQ(tasks_.size(), 1u);
  ASSERT_EQ(tasks_[0]->State(), SendTaskState::kShowingErrors);

  // Its errors are still on show; the next send gets a task of its own.
  TSendMailTask& next = Registry().FindOrCreateSendWindow("Work");
  EXPECT_NE(&next, tasks_[0].get());
  EXPECT_EQ(Registry().Tasks().size(), 2u);
}

}  // namespace
}  // namespace tw
