// TPimPOP against scripted servers: the reply handling, multi-line data,
// progress, time-outs and error codes that a real server rarely shows.
#include "transport/pim_pop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "mime/mime_error.h"
#include "mime/unreadable_message.h"
#include "platform/tls_stream.h"
#include "transport/certificate_trust.h"
#include "transport/sasl_mechanisms.h"
#include "transport/scripted_server.h"
#include "transport/test_certificates.h"

namespace tw {
namespace {

using testing::ClosedPort;
using testing::ScriptedConnection;
using testing::ScriptedServer;

struct ErrorEvent {
  int code;
  std::string text;
};

// A client with every event recorded, pointed at a scripted server.
class PopClientTest : public ::testing::Test {
 protected:
  void Attach(int port) { Attach(client, port); }
  void Attach(TPimPOP& pop, int port) {
    pop.Host = "127.0.0.1";
    pop.Port = std::to_string(port);
    pop.UserId = "alice";
    pop.UserPasswd = "s3cret-word";
    pop.OnError = [this](TPimPOP&, int code, const std::string& text) { errors.push_back({code, text}); };
    pop.OnRetrieveProgress = [this](TPimPOP&, uint16_t percent) { progress.push_back(percent); };
    pop.OnSendTextToSocket = [this](TPimPOP&, const std::string& text) { sent.push_back(text); };
    pop.OnQuit = [this](TPimPOP&) { ++quits; };
  }

  TPimPOP client;
  std::vector<ErrorEvent> errors;
  std::vector<int> progress;
  std::vector<std::string> sent;
  int quits = 0;
};

// Greets and accepts USER and PASS.
void GreetAndLogin(ScriptedConnection& connection) {
  connection.Send("+OK ready\r\n");
  connection.ReadLine();
  connection.Send("+OK\r\n");
  connection.ReadLine();
  connection.Send("+OK logged in\r\n");
}

// Answers LIST n with `list_reply`, then RETR with the pieces, each sent on
// its own after a short pause so that the client reads them one by one.
ScriptedServer::Script ServeRetrieve(std::string list_reply, std::vector<std::string> pieces) {
  return [list_reply, pieces](ScriptedConnection& connection) {
    GreetAndLogin(connection);
    connection.ReadLine();
    connection.Send(list_reply);
    connection.ReadLine();
    for (const std::string& piece : pieces) {
      connection.Send(piece);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    connection.ReadLine();
    connection.Send("+OK bye\r\n");
  };
}

TEST_F(PopClientTest, RetrieveReassemblesPiecesAndUndoesDotStuffing) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> body;
  };
  const std::string head = "+OK message follows\r\nFrom: a@example.org\r\nSubject: s\r\n\r\n";
  const std::vector<Case> cases = {
      {"one piece", {head + "hello\r\n.\r\n"}, {"hello"}},
      {"terminator split after the line break", {head + "hello\r\n", ".\r\n"}, {"hello"}},
      {"terminator split inside", {head + "hello\r", "\n.", "\r\n"}, {"hello"}},
      {"two dots, last line included", {head + "..one\r\n..\r\n", "..last\r\n.\r\n"}, {".one", ".", ".last"}},
      {"a line that looks like the end but is not", {head + "a\r\n.x\r\n.\r\n"}, {"a", "x"}},
      {"lone line feeds", {"+OK\nSubject: s\n\nbody\n.\n"}, {"body"}},
      {"a data piece that begins with -ERR", {head + "x\r\n", "-ERR is data here\r\n.\r\n"}, {"x", "-ERR is data here"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(ServeRetrieve("+OK 1 300\r\n", c.pieces));
    TPimPOP pop;
    Attach(pop, server.Port());
    pop.Connect();
    ASSERT_TRUE(pop.Login());
    std::unique_ptr<TPimMsg> message = pop.RetrieveMsg(1);
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(pop.Failed());
    EXPECT_EQ(message->Text, c.body);
    EXPECT_EQ(message->Size, 300);
    pop.Quit();
    EXPECT_FALSE(pop.Connected());
  }
}

TEST_F(PopClientTest, ProgressClimbsPastHundredWhenListGivesNoSize) {
  std::string big_line(900, 'x');
  std::vector<std::string> pieces = {"+OK\r\n\r\n"};
  for (int i = 0; i < 5; ++i) pieces.push_back(big_line + "\r\n");
  pieces.push_back(".\r\n");
  ScriptedServer server(ServeRetrieve("+OK\r\n", pieces));
  Attach(server.Port());
  client.Connect();
  ASSERT_TRUE(client.Login());
  ASSERT_NE(client.RetrieveMsg(1), nullptr);
  client.Quit();
  ASSERT_FALSE(progress.empty());
  // Size 100: every piece is far past it, and no forced 100 follows.
  EXPECT_GT(progress.front(), 100);
  EXPECT_GT(progress.back(), 4000);
  EXPECT_NE(progress.back(), 100);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
}

TEST_F(PopClientTest, ProgressEndsAtHundredForAnExactSize) {
  ScriptedServer server(ServeRetrieve("+OK 1 100000\r\n", {"+OK\r\n\r\nshort\r\n.\r\n"}));
  Attach(server.Port());
  client.Connect();
  ASSERT_TRUE(client.Login());
  ASSERT_NE(client.RetrieveMsg(1), nullptr);
  client.Quit();
  EXPECT_EQ(progress, std::vector<int>{100});
}

TEST_F(PopClientTest, StatWithoutNumbersGivesZeroAndUidlReadsTheIdentifier) {
  ScriptedServer server([](ScriptedConnection& connection) {
    GreetAndLogin(connection);
    connection.ReadLine();
    connection.Send("+OK\r\n");
    connection.ReadLine();
    connection.Send("+OK 3 abc-def\r\n");
    connection.ReadLine();
    connection.Send("-ERR no UIDL here\r\n");
    connection.AnswerQuit("+OK bye\r\n");
  });
  Attach(server.Port());
  client.Connect();
  ASSERT_TRUE(client.Login());
  client.GetMessageCount();
  EXPECT_EQ(client.MessageCount(), 0);
  EXPECT_EQ(client.GetUIDL(3), "abc-def");
  EXPECT_EQ(client.GetUIDL(4), "");
  EXPECT_TRUE(client.Failed());
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(client.Connected());
  client.Quit();
  EXPECT_FALSE(client.Connected());
}

TEST_F(PopClientTest, RefusedPassReportsTheReasonAndNeverShowsThePassword) {
  ScriptedServer server([](ScriptedConnection& connection) {
    connection.Send("+OK ready\r\n");
    connection.ReadLine();
    connection.Send("+OK\r\n");
    connection.ReadLine();
    connection.Send("-ERR [AUTH] Authentication failed.\r\n");
    connection.WaitForClose();
  });
  Attach(server.Port());
  client.Connect();
  EXPECT_FALSE(client.Login());
  EXPECT_FALSE(client.LoggedIn());
  EXPECT_FALSE(client.Connected());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, kPop3ErrorLogin);
  EXPECT_EQ(errors[0].text, "[AUTH] Authentication failed.");
  std::vector<std::string> lines = server.ReceivedLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "PASS s3cret-word");
  for (const std::string& text : sent) EXPECT_EQ(text.find("s3cret-word"), std::string::npos) << text;
  EXPECT_EQ(sent[1], kPop3MaskedPassCommand);
}

TEST_F(PopClientTest, RefusedUserIsNotFollowedByPass) {
  ScriptedServer server([](ScriptedConnection& connection) {
    connection.Send("+OK ready\r\n");
    connection.ReadLine();
    connection.Send("-ERR unknown user\r\n");
    connection.WaitForClose();
  });
  Attach(server.Port());
  client.Connect();
  EXPECT_FALSE(client.Login());
  EXPECT_EQ(server.ReceivedLines(), std::vector<std::string>{"USER alice"});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, kPop3ErrorLogin);
}

TEST_F(PopClientTest, LineBreaksInSettingsCannotAddCommands) {
  ScriptedServer server([](ScriptedConnection& connection) {
    GreetAndLogin(connection);
    connection.AnswerQuit("+OK bye\r\n");
  });
  Attach(server.Port());
  client.UserId = "alice\r\nDELE 1";
  client.Connect();
  EXPECT_TRUE(client.Login());
  client.Quit();
  std::vector<std::string> lines = server.ReceivedLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "USER alice");
  EXPECT_EQ(lines[1], "PASS s3cret-word");
}

// A refused RETR, TOP or DELE concerns one message: the session goes on, so
// that the deletions before it still happen at QUIT.
TEST_F(PopClientTest, RefusedCommandsReportTheirCodes) {
  struct Case {
    const char* name;
    std::function<void(TPimPOP&)> operation;
    int code;
    bool session_goes_on;
  };
  const std::vector<Case> cases = {
      {"STAT", [](TPimPOP& pop) { pop.GetMessageCount(); }, kPop3ErrorStat, false},
      {"DELE", [](TPimPOP& pop) { pop.DeleteMsg(1); }, kPop3ErrorDelete, true},
      {"QUIT", [](TPimPOP& pop) { pop.Quit(); }, kPop3ErrorQuit, false},
      {"RETR", [](TPimPOP& pop) { EXPECT_EQ(pop.RetrieveMsg(1), nullptr); }, kPop3ErrorRetrieve, true},
      {"TOP", [](TPimPOP& pop) { EXPECT_EQ(pop.RetrieveMsgHeaders(1), nullptr); }, kPop3ErrorRetrieve, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server([](ScriptedConnection& connection) {
      GreetAndLogin(connection);
      // LIST (for RETR and TOP) is answered; everything after is refused.
      std::string line = connection.ReadLine();
      if (line.rfind("LIST", 0) == 0) {
        connection.Send("+OK 1 10\r\n");
        connection.ReadLine();
      }
      connection.Send("-ERR refused here\r\n");
      connection.WaitForClose();
    });
    errors.clear();
    TPimPOP pop;
    Attach(pop, server.Port());
    pop.Connect();
    ASSERT_TRUE(pop.Login());
    c.operation(pop);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, c.code);
    EXPECT_EQ(errors[0].text, "refused here");
    EXPECT_EQ(pop.Connected(), c.session_goes_on);
    EXPECT_TRUE(pop.Failed());
  }
}

TEST_F(PopClientTest, DeleteCountsDownAndRemembersTheNumber) {
  ScriptedServer server([](ScriptedConnection& connection) {
    GreetAndLogin(connection);
    connection.ReadLine();
    connection.Send("+OK 2 500\r\n");
    connection.ReadLine();
    connection.Send("+OK deleted\r\n");
    connection.AnswerQuit("+OK bye\r\n");
  });
  Attach(server.Port());
  std::vector<int> deleted;
  client.OnDelete = [&](TPimPOP&, uint16_t n) { deleted.push_back(n); };
  client.Connect();
  ASSERT_TRUE(client.Login());
  client.GetMessageCount();
  EXPECT_EQ(client.MessageCount(), 2);
  client.DeleteMsg(2);
  EXPECT_EQ(client.MessageCount(), 1);
  EXPECT_EQ(client.DeletedMsgNumbers(), std::vector<std::string>{"2"});
  EXPECT_EQ(deleted, std::vector<int>{2});
  client.Quit();
  EXPECT_EQ(server.ReceivedLines().back(), "QUIT");
}

// A mailbox of three messages that answers whatever comes, in order, and
// notes each command that arrived while more of the client's commands were
// already on their way (sent without waiting for its reply). CAPA lists
// PIPELINING when `announce` is set; DELE of `refused_dele` is refused.
struct PipelineMailbox {
  bool announce = false;
  int refused_dele = 0;
  std::vector<std::string> sent_early;

  static std::string Message(int n) { return "Subject: message " + std::to_string(n) + "\r\n\r\nbody\r\n"; }

  void Serve(ScriptedConnection& c) {
    GreetAndLogin(c);
    while (!c.Closed()) {
      std::string line = c.ReadLine();
      if (c.Closed()) return;
      // Long enough for a pipelining client's next command to arrive.
      if (c.InputWaiting(30)) sent_early.push_back(line);
      std::string verb = line.substr(0, 4);
      int n = line.size() > 5 ? std::atoi(line.c_str() + 5) : 0;
      if (verb == "CAPA" && announce) {
        c.Send("+OK\r\nUSER\r\nPIPELINING\r\n.\r\n");
      } else if (verb == "LIST") {
        c.Send("+OK " + std::to_string(n) + " " + std::to_string(Message(n).size()) + "\r\n");
      } else if (verb == "RETR") {
        c.Send("+OK\r\n" + Message(n) + ".\r\n");
      } else if (verb == "DELE") {
        c.Send(n == refused_dele ? "-ERR cannot delete\r\n" : "+OK\r\n");
      } else if (verb == "QUIT") {
        c.Send("+OK bye\r\n");
        return;
      } else {
        c.Send("-ERR unknown\r\n");
      }
    }
  }
};

TEST_F(PopClientTest, RetrievesGoAheadOnlyWhenTheServerAnnouncesPipelining) {
  struct Case {
    const char* name;
    bool announce;
    int taken;  // retrieves the owner takes (and deletes) of the three
    std::vector<std::string> commands;
  };
  const std::vector<Case> cases = {
      {"one command at a time without the announcement", false, 3,
       {"CAPA", "LIST 1", "RETR 1", "DELE 1", "LIST 2", "RETR 2", "DELE 2", "LIST 3", "RETR 3", "DELE 3", "QUIT"}},
      {"every retrieve ahead, deletions without waiting", true, 3,
       {"CAPA", "LIST 1", "RETR 1", "LIST 2", "RETR 2", "LIST 3", "RETR 3", "DELE 1", "DELE 2", "DELE 3", "QUIT"}},
      {"retrieves not taken are read and dropped before QUIT", true, 1,
       {"CAPA", "LIST 1", "RETR 1", "LIST 2", "RETR 2", "LIST 3", "RETR 3", "DELE 1", "QUIT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PipelineMailbox mailbox{.announce = c.announce};
    ScriptedServer server([&](ScriptedConnection& connection) { mailbox.Serve(connection); });
    TPimPOP pop;
    errors.clear();
    Attach(pop, server.Port());
    std::vector<int> deleted;
    pop.OnDelete = [&](TPimPOP&, uint32_t n) { deleted.push_back(static_cast<int>(n)); };
    pop.Connect();
    ASSERT_TRUE(pop.Login());
    EXPECT_EQ(pop.AskPipelining(), c.announce);
    EXPECT_FALSE(pop.Failed());  // a server without CAPA is no failure
    for (uint32_t n = 1; n <= 3; ++n) EXPECT_EQ(pop.SendRetrieveAhead(n), c.announce);
    for (int n = 1; n <= c.taken; ++n) {
      std::unique_ptr<TPimMsg> message = pop.RetrieveMsg(static_cast<uint32_t>(n));
      ASSERT_TRUE(message);
      EXPECT_EQ(message->Subject, "message " + std::to_string(n));
      EXPECT_EQ(message->Size, static_cast<int64_t>(PipelineMailbox::Message(n).size()));
      pop.DeleteMsg(static_cast<uint32_t>(n));
    }
    pop.Quit();
    std::vector<std::string> lines = server.ReceivedLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.commands);
    EXPECT_EQ(mailbox.sent_early.empty(), !c.announce);
    EXPECT_EQ(deleted.size(), static_cast<size_t>(c.taken));
    EXPECT_EQ(pop.RepliesOutstanding(), 0u);
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(PopClientTest, DeleteRefusedWhilePipeliningIsReportedAndTheSessionEndsWithQuit) {
  PipelineMailbox mailbox{.announce = true, .refused_dele = 1};
  ScriptedServer server([&](ScriptedConnection& connection) { mailbox.Serve(connection); });
  Attach(server.Port());
  client.Connect();
  ASSERT_TRUE(client.Login());
  ASSERT_TRUE(client.AskPipelining());
  client.SendRetrieveAhead(1);
  client.SendRetrieveAhead(2);
  ASSERT_TRUE(client.RetrieveMsg(1));
  client.DeleteMsg(1);
  // The refusal is read behind the second message, which arrives whole.
  EXPECT_TRUE(client.RetrieveMsg(2));
  client.Quit();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, kPop3ErrorDelete);
  EXPECT_EQ(errors[0].text, "cannot delete");
  EXPECT_FALSE(client.Connected());
  std::vector<std::string> lines = server.ReceivedLines();
  // The other deletions of the session still happen.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "QUIT"), 1);
}

TEST_F(PopClientTest, SilentServerTimesOutAndClosesTheConnection) {
  ScriptedServer server([](ScriptedConnection& connection) {
    connection.Send("+OK ready\r\n");
    connection.ReadLine();
    connection.WaitForClose();
  });
  Attach(server.Port());
  client.ReplyTimeoutMs = 300;
  client.Connect();
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(client.Login());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, kPop3ErrorTimeout);
  EXPECT_EQ(errors[0].text, "A timeout has occured.");
  EXPECT_FALSE(client.Connected());
  EXPECT_TRUE(client.TimedOut());
  EXPECT_EQ(quits, 1);
}

TEST_F(PopClientTest, HostileServersEndTheOperationWithAnError) {
  struct Case {
    const char* name;
    ScriptedServer::Script script;
    int code;
  };
  const std::vector<Case> cases = {
      {"a reply line of a megabyte",
       [](ScriptedConnection& connection) {
         connection.Send("+OK ready\r\n");
         connection.ReadLine();
         connection.Send("+OK " + std::string(1 << 20, 'z'));
         connection.WaitForClose();
       },
       kPop3ErrorBadReply},
      {"garbage that never ends a line",
       [](ScriptedConnection& connection) {
         connection.Send("+OK ready\r\n");
         connection.ReadLine();
         connection.Send(std::string(70000, '\x01'));
         connection.WaitForClose();
       },
       kPop3ErrorBadReply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    errors.clear();
    TPimPOP pop;
    Attach(pop, server.Port());
    pop.Connect();
    EXPECT_FALSE(pop.Login());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, c.code);
    EXPECT_FALSE(pop.Connected());
  }
}

// A message over the size the client takes is left on the server and the
// session goes on, unless the server sends far more than it announced.
TEST_F(PopClientTest, MessagesOverTheSizeLimitAreRefusedAndOnlyAnEndlessOneEndsTheSession) {
  struct Case {
    const char* name;
    std::string list_reply;
    int data_lines;  // of 1,000 bytes; -1: without end
    bool retrieve_sent;
    const char* error_text;
    bool session_goes_on;
  };
  const Case cases[] = {
      {"announced too large", "+OK 1 80000\r\n", 0, false, kPop3MessageTooLargeText, true},
      {"larger than announced", "+OK 1 10\r\n", 100, true, kPop3MessageTooLargeText, true},
      {"without end", "+OK 1 10\r\n", -1, true, kPop3MessageOverrunText, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server([&c](ScriptedConnection& connection) {
      GreetAndLogin(connection);
      connection.ReadLine();
      connection.Send(c.list_reply);
      std::string command = connection.ReadLine();
      if (command.starts_with("RETR")) {
        connection.Send("+OK\r\n");
        std::string lines;
        for (int i = 0; i < 100; ++i) lines += std::string(998, 'y') + "\r\n";
        for (int i = 0; (c.data_lines < 0 || i * 100 < c.data_lines) && !connection.Closed(); ++i)
          connection.Send(lines);
        connection.Send(".\r\n");
        command = connection.ReadLine();
      }
      if (command == "QUIT") connection.Send("+OK bye\r\n");
      connection.WaitForClose();
    });
    errors.clear();
    TPimPOP pop;
    Attach(pop, server.Port());
    pop.MaxMessageBytes = 50000;
    pop.Connect();
    ASSERT_TRUE(pop.Login());
    EXPECT_EQ(pop.RetrieveMsg(1), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, c.error_text);
    EXPECT_EQ(pop.Connected(), c.session_goes_on);
    pop.Quit();
    std::vector<std::string> lines = server.ReceivedLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "RETR 1"), c.retrieve_sent ? 1 : 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "QUIT"), c.session_goes_on ? 1 : 0);
  }
}

// A message of nothing but line ends would break the line budget as lines:
// it is kept as it came, whole, and the session goes on.
TEST_F(PopClientTest, MessageOverTheLineBudgetIsKeptAsItCameAndTheSessionGoesOn) {
  std::string text = "From: a@example.org\r\nSubject: empty lines\r\n";
  for (int i = 0; i < 300000; ++i) text += "\r\n";
  ScriptedServer server(ServeRetrieve("+OK 1 600005\r\n", {"+OK\r\n" + text + ".\r\n"}));
  Attach(server.Port());
  client.Connect();
  ASSERT_TRUE(client.Login());
  std::unique_ptr<TPimMsg> message = client.RetrieveMsg(1);
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(IsKeptAsReceived(*message));
  EXPECT_EQ(message->Subject, "empty lines");
  ASSERT_EQ(message->AttachedFiles.Count(), 1);
  ASSERT_TRUE(message->AttachedFiles[0].Data.has_value());
  EXPECT_EQ(*message->AttachedFiles[0].Data, text);
  client.Quit();
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(client.Connected());
}

// Replies that never end, or come a byte now and then, end with their own
// error instead of growing the client or holding it for ever.
TEST_F(PopClientTest, EndlessListsAndTricklingRepliesEndWithTheirOwnError) {
  struct Case {
    const char* name;
    std::function<void(ScriptedConnection&)> serve;  // after the login, the UIDL command read
    const char* error_text;
  };
  const Case cases[] = {
      {"identifier list longer than the mailbox",
       [](ScriptedConnection& connection) {
         connection.Send("+OK\r\n");
         for (int i = 1; i < 100000 && !connection.Closed(); ++i)
           connection.Send(std::to_string(i) + " uid-" + std::to_string(i) + "\r\n");
       },
       kPop3UidlListTooLongText},
      {"a byte now and then",
       [](ScriptedConnection& connection) {
         connection.Send("+OK\r\n");
         for (int i = 0; i < 100 && !connection.Closed(); ++i) {
           connection.Send(i % 2 ? "\n" : "1");
           std::this_thread::sleep_for(std::chrono::milliseconds(200));
         }
       },
       kReplyTooSlowText},
      // Paired by number, the list would make the client a table of two
      // thousand million identifiers.
      {"a message number far past the mailbox",
       [](ScriptedConnection& connection) { connection.Send("+OK\r\n1 uid-1\r\n2000000000 uid-x\r\n.\r\n"); },
       kReplyNotProtocolText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server([&c](ScriptedConnection& connection) {
      GreetAndLogin(connection);
      connection.ReadLine();
      connection.Send("+OK 3 300\r\n");
      connection.ReadLine();
      c.serve(connection);
      connection.WaitForClose();
    });
    errors.clear();
    TPimPOP pop;
    Attach(pop, server.Port());
    pop.ReplyTimeoutMs = 1000;
    pop.Connect();
    ASSERT_TRUE(pop.Login());
    pop.GetMessageCount();
    auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(pop.GetUIDLList().empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().text, c.error_text);
    EXPECT_FALSE(pop.Connected());
  }
}

TEST_F(PopClientTest, ServerClosingInTheMiddleOfDataRaisesAfterReporting) {
  ScriptedServer server([](ScriptedConnection& connection) {
    GreetAndLogin(connection);
    connection.ReadLine();
    connection.Send("+OK 1 5000\r\n");
    connection.ReadLine();
    connection.Send("+OK\r\nSubject: cut\r\n\r\npartial");
    connection.Close();
  });
  Attach(server.Port());
  client.Connect();
  ASSERT_TRUE(client.Login());
  EXPECT_THROW(client.RetrieveMsg(1), TcpSocketError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(client.Connected());
  EXPECT_TRUE(client.Failed());
}

TEST_F(PopClientTest, RefusedConnectionAndUnknownHostReportSocketCodes) {
  struct Case {
    std::string host;
    int port;
    int code;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1", ClosedPort(), kSocketErrorRefused},
      {"no-such-host.invalid", 110, kSocketErrorLookupFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    errors.clear();
    TPimPOP pop;
    Attach(pop, c.port);
    pop.Host = c.host;
    pop.Connect();
    EXPECT_TRUE(pop.Failed());
    EXPECT_FALSE(pop.Connected());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, c.code);
  }
}

TEST_F(PopClientTest, OperationsWithoutAConnectionRaise) {
  try {
    client.Login();
    FAIL() << "Login without a connection must raise";
  } catch (const MimeError& error) {
    EXPECT_STREQ(error.what(), "Invalid Op. Not connected.");
  }
  for (auto operation : {+[](TPimPOP& pop) { pop.RetrieveMsg(1); }, +[](TPimPOP& pop) { pop.RetrieveMsgHeaders(1); },
                         +[](TPimPOP& pop) { pop.DeleteMsg(1); }}) {
    try {
      operation(client);
      FAIL() << "an operation without a connection must raise";
    } catch (const MimeError& error) {
      EXPECT_STREQ(error.what(), "Not connected.");
    }
  }
  client.Quit();  // does nothing
  EXPECT_FALSE(client.Failed());
}

// A mailbox kept on the server for years holds more than a 16-bit number can
// count: STAT, the identifier list and the numbers in commands stay whole.
TEST_F(PopClientTest, MailboxesPastSixtyFiveThousandMessagesAreCountedWhole) {
  const uint32_t count = 70000;
  ScriptedServer server([count](ScriptedConnection& connection) {
    GreetAndLogin(connection);
    connection.ReadLine();
    connection.Send("+OK " + std::to_string(count) + " 9000000\r\n");
    connection.ReadLine();
    std::string list = "+OK\r\n";
    for (uint32_t n = 1; n <= count; ++n) list += std::to_string(n) + " id-" + std::to_string(n) + "\r\n";
    connection.Send(list + ".\r\n");
    connection.ReadLine();
    connection.Send("+OK gone\r\n");
    connection.AnswerQuit("+OK bye\r\n");
  });
  Attach(server.Port());
  std::vector<uint32_t> deleted;
  client.OnDelete = [&](TPimPOP&, uint32_t n) { deleted.push_back(n); };
  client.Connect();
  ASSERT_TRUE(client.Login());
  client.GetMessageCount();
  EXPECT_EQ(client.MessageCount(), count);
  std::vector<Pop3Uidl> list = client.GetUIDLList();
  ASSERT_EQ(list.size(), count);
  EXPECT_EQ(list.back(), (Pop3Uidl{count, "id-70000"}));
  for (uint32_t n = 1; n <= count; ++n) ASSERT_EQ(list[n - 1].number, n);
  client.DeleteMsg(count);
  EXPECT_EQ(deleted, std::vector<uint32_t>{count});
  client.Quit();
  std::vector<std::string> lines = server.ReceivedLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "UIDL"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "DELE 70000"), 1);
}

TEST_F(PopClientTest, RefusedIdentifierListIsAskedMessageByMessage) {
  ScriptedServer server([](ScriptedConnection& connection) {
    GreetAndLogin(connection);
    connection.ReadLine();
    connection.Send("+OK 3 300\r\n");
    connection.ReadLine();
    connection.Send("-ERR no list here\r\n");
    for (const char* reply : {"+OK 1 one\r\n", "-ERR gone\r\n", "+OK 3 three\r\n"}) {
      connection.ReadLine();
      connection.Send(reply);
    }
    connection.AnswerQuit("+OK bye\r\n");
  });
  Attach(server.Port());
  client.Connect();
  ASSERT_TRUE(client.Login());
  client.GetMessageCount();
  EXPECT_EQ(client.GetUIDLList(), (std::vector<Pop3Uidl>{{1, "one"}, {2, ""}, {3, "three"}}));
  EXPECT_TRUE(errors.empty());
  client.Quit();
  std::vector<std::string> lines = server.ReceivedLines();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 7),
            (std::vector<std::string>{"UIDL", "UIDL 1", "UIDL 2", "UIDL 3"}));
}

// Only "+OK" and "-ERR" begin a status line. A server that sends lines no
// command asked for would otherwise pair every later reply with the wrong
// command, and the owner would act on identifiers of other messages.
TEST_F(PopClientTest, RepliesOutOfStepEndTheSession) {
  struct Case {
    const char* name;
    ScriptedServer::Script script;
    std::function<void(TPimPOP&)> operation;
  };
  const std::vector<Case> cases = {
      {"extra lines after a single UIDL reply",
       [](ScriptedConnection& connection) {
         GreetAndLogin(connection);
         connection.ReadLine();
         connection.Send("+OK 1 first\r\n");
         std::this_thread::sleep_for(std::chrono::milliseconds(50));
         connection.Send("2 second\r\n3 third\r\n");
         connection.WaitForClose();
       },
       [](TPimPOP& pop) {
         EXPECT_EQ(pop.GetUIDL(1), "first");
         EXPECT_EQ(pop.GetUIDL(2), "");
       }},
      {"a status that is neither +OK nor -ERR",
       [](ScriptedConnection& connection) {
         GreetAndLogin(connection);
         connection.ReadLine();
         connection.Send("+OKAY 2 200\r\n");
         connection.WaitForClose();
       },
       [](TPimPOP& pop) { pop.GetMessageCount(); }},
      {"an identifier list with a line that is no entry",
       [](ScriptedConnection& connection) {
         GreetAndLogin(connection);
         connection.ReadLine();
         connection.Send("+OK\r\n1 first\r\nnonsense\r\n.\r\n");
         connection.WaitForClose();
       },
       [](TPimPOP& pop) { EXPECT_TRUE(pop.GetUIDLList().empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    errors.clear();
    TPimPOP pop;
    Attach(pop, server.Port());
    pop.ReplyTimeoutMs = 3000;
    pop.Connect();
    ASSERT_TRUE(pop.Login());
    c.operation(pop);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, kPop3ErrorBadReply);
    EXPECT_EQ(errors[0].text, kReplyNotProtocolText);
    EXPECT_FALSE(pop.Connected());
  }
}

// Secure sessions: the server's certificate is self-signed and trusted by
// its fingerprint, as a user who accepted it would.
class SecurePopTest : public PopClientTest {
 protected:
  void SetUp() override { InstallCertificateTrust(&trust); }
  void TearDown() override { InstallCertificateTrust(nullptr); }

  testing::TestCertificate certificate = testing::SelfSignedCertificate({"DNS:pop.example.org"});
  FingerprintCertificateTrust trust{certificate.sha256_fingerprint};
};

// Answers CAPA with `lines` (each without its line end) and the final ".".
void AnswerCapa(ScriptedConnection& connection, const std::vector<std::string>& lines) {
  connection.ReadLine();
  std::string reply = "+OK capabilities\r\n";
  for (const std::string& line : lines) reply += line + "\r\n";
  connection.Send(reply + ".\r\n");
}

TEST_F(SecurePopTest, StlsSecuresTheSessionThenAuthPlainLogsIn) {
  ScriptedServer server([this](ScriptedConnection& connection) {
    connection.Send("+OK ready\r\n");
    AnswerCapa(connection, {"USER", "STLS", "PIPELINING"});
    connection.ReadLine();
    // Bytes after the STLS reply come in clear text: nobody may take them
    // for a reply that came through TLS.
    connection.Send("+OK begin TLS\r\n-ERR injected in clear text\r\n");
    if (!connection.StartTls(certificate)) return;
    AnswerCapa(connection, {"USER", "SASL PLAIN LOGIN"});
    connection.ReadLine();
    connection.Send("+OK welcome\r\n");
    connection.ReadLine();
    connection.Send("+OK 2 320\r\n");
    connection.AnswerQuit("+OK bye\r\n");
  });
  Attach(server.Port());
  client.Security = ConnectionSecurity::kStartTls;
  client.Connect();
  ASSERT_TRUE(client.Connected()) << (errors.empty() ? "" : errors[0].text);
  EXPECT_TRUE(client.Secured());
  EXPECT_EQ(client.Capabilities(), (std::vector<std::string>{"USER", "SASL PLAIN LOGIN"}));
  EXPECT_TRUE(client.Login());
  client.GetMessageCount();
  EXPECT_EQ(client.MessageCount(), 2u);
  client.Quit();
  EXPECT_TRUE(errors.empty());
  std::vector<std::string> lines = server.ReceivedLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "CAPA");
  EXPECT_EQ(lines[1], "STLS");
  EXPECT_EQ(lines[2], "CAPA");
  EXPECT_EQ(lines[3], "AUTH PLAIN " + SaslBase64(PlainMessage("alice", "s3cret-word")));
  EXPECT_EQ(lines[4], "STAT");
  // The log shows the command, never the credentials.
  EXPECT_EQ(sent, (std::vector<std::string>{"CAPA\r\n", "STLS\r\n", "CAPA\r\n", "AUTH PLAIN <CREDENTIALS>\r\n",
                                            "STAT\r\n", "QUIT\r\n"}));
}

TEST_F(SecurePopTest, ImplicitTlsWithoutSaslUsesUserAndPass) {
  ScriptedServer server([this](ScriptedConnection& connection) {
    if (!connection.StartTls(certificate)) return;
    connection.Send("+OK secure ready\r\n");
    AnswerCapa(connection, {"USER", "UIDL"});
    connection.ReadLine();
    connection.Send("+OK\r\n");
    connection.ReadLine();
    connection.Send("+OK logged in\r\n");
    connection.AnswerQuit("+OK bye\r\n");
  });
  Attach(server.Port());
  client.Security = ConnectionSecurity::kTls;
  client.Connect();
  ASSERT_TRUE(client.Connected());
  EXPECT_TRUE(client.Secured());
  EXPECT_TRUE(client.Login());
  client.Quit();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(server.ReceivedLines(), (std::vector<std::string>{"CAPA", "USER alice", "PASS s3cret-word", "QUIT"}));
}

TEST_F(SecurePopTest, SessionThatCannotBeSecuredEndsBeforeTheLogin) {
  struct Case {
    const char* name;
    ConnectionSecurity security;
    std::function<void(ScriptedConnection&)> script;
    int code;
    std::string text;
  };
  const Case cases[] = {
      {"STLS not offered", ConnectionSecurity::kStartTls,
       [](ScriptedConnection& c) {
         c.Send("+OK ready\r\n");
         AnswerCapa(c, {"USER", "SASL PLAIN"});
         c.WaitForClose();
       },
       kPop3ErrorSecurity, kPop3NoStlsText},
      {"STLS refused", ConnectionSecurity::kStartTls,
       [](ScriptedConnection& c) {
         c.Send("+OK ready\r\n");
         c.ReadLine();
         c.Send("-ERR no CAPA here\r\n");
         c.ReadLine();
         c.Send("-ERR TLS is broken today\r\n");
         c.WaitForClose();
       },
       kPop3ErrorSecurity, "The server refused STLS: TLS is broken today"},
      {"garbage instead of the handshake", ConnectionSecurity::kStartTls,
       [](ScriptedConnection& c) {
         c.Send("+OK ready\r\n");
         AnswerCapa(c, {"STLS"});
         c.ReadLine();
         c.Send("+OK begin TLS\r\n");
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
         c.Send("+OK this is no TLS record at all\r\n");
         c.WaitForClose();
       },
       kSocketErrorTls, "The TLS handshake with 127.0.0.1 failed: "},
      {"close during the handshake", ConnectionSecurity::kTls, [](ScriptedConnection& c) { c.Close(); },
       kSocketErrorTls, "The server 127.0.0.1 closed the connection during the TLS handshake"},
      {"untrusted certificate", ConnectionSecurity::kTls,
       [](ScriptedConnection& c) { c.StartTls(testing::SelfSignedCertificate({"IP:127.0.0.1"})); },
       kSocketErrorCertificate, "The certificate of 127.0.0.1 is not trusted: self-signed certificate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    ScriptedServer server(c.script);
    TPimPOP pop;
    Attach(pop, server.Port());
    pop.Security = c.security;
    pop.ConnectTimeoutMs = 2000;
    auto start = std::chrono::steady_clock::now();
    pop.Connect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(pop.Failed());
    EXPECT_FALSE(pop.Connected());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, c.code);
    EXPECT_EQ(errors[0].text.rfind(c.text, 0), 0u) << errors[0].text;
    for (const std::string& line : server.ReceivedLines()) EXPECT_NE(line.rfind("USER", 0), 0u);
  }
}

TEST_F(SecurePopTest, RefusedAuthPlainIsALoginError) {
  ScriptedServer server([this](ScriptedConnection& connection) {
    if (!connection.StartTls(certificate)) return;
    connection.Send("+OK ready\r\n");
    AnswerCapa(connection, {"SASL PLAIN"});
    connection.ReadLine();
    connection.Send("-ERR [AUTH] Authentication failed.\r\n");
    connection.WaitForClose();
  });
  Attach(server.Port());
  client.Security = ConnectionSecurity::kTls;
  client.Connect();
  ASSERT_TRUE(client.Connected());
  EXPECT_FALSE(client.Login());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, kPop3ErrorLogin);
  EXPECT_EQ(errors[0].text, "[AUTH] Authentication failed.");
  EXPECT_FALSE(client.Connected());
}

// Numbered tokens ("token-1", "token-2"), and what the client asked for.
struct NumberedTokens {
  std::vector<bool> asked;
  AccessTokenSource Source() {
    return [this](bool force_refresh) {
      asked.push_back(force_refresh);
      return AccessTokenResult{"token-" + std::to_string(asked.size()), "", false};
    };
  }
};

// What a client that logs in as alice sends with AUTH for `token`.
std::string TokenAuthLine(OAuthMechanism mechanism, const std::string& token, int port) {
  return "AUTH " + OAuthMechanismName(mechanism) + " " +
         SaslBase64(OAuthInitialResponse(mechanism, "alice", token, "127.0.0.1", port));
}

// Greets through TLS and lists the SASL mechanisms `sasl`.
void GreetSecurely(ScriptedConnection& connection, const testing::TestCertificate& certificate,
                   const std::string& sasl) {
  if (!connection.StartTls(certificate)) return;
  connection.Send("+OK ready\r\n");
  AnswerCapa(connection, {"USER", "SASL " + sasl});
}

TEST_F(SecurePopTest, GarbledErrorChallengeIsAnsweredAndOneFreshTokenTried) {
  ScriptedServer server([this](ScriptedConnection& connection) {
    GreetSecurely(connection, certificate, "PLAIN XOAUTH2");
    connection.ReadLine();
    connection.Send("+ %%% no base64 {\r\n");
    connection.ReadLine();
    connection.Send("-ERR [AUTH] Authentication failed.\r\n");
    connection.ReadLine();
    connection.Send("+OK logged in\r\n");
    connection.AnswerQuit("+OK bye\r\n");
  });
  NumberedTokens tokens;
  Attach(server.Port());
  client.Security = ConnectionSecurity::kTls;
  client.TokenSource = tokens.Source();
  client.Connect();
  ASSERT_TRUE(client.Login());
  client.Quit();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(tokens.asked, (std::vector<bool>{false, true}));
  // The answer to XOAUTH2's challenge is an empty line.
  EXPECT_EQ(server.ReceivedLines(),
            (std::vector<std::string>{"CAPA", TokenAuthLine(OAuthMechanism::kXoauth2, "token-1", server.Port()), "",
                                      TokenAuthLine(OAuthMechanism::kXoauth2, "token-2", server.Port()), "QUIT"}));
  EXPECT_EQ(sent, (std::vector<std::string>{"CAPA\r\n", "AUTH XOAUTH2 <CREDENTIALS>\r\n", "<CREDENTIALS>\r\n",
                                            "AUTH XOAUTH2 <CREDENTIALS>\r\n", "QUIT\r\n"}));
}

TEST_F(SecurePopTest, ServerThatHangsUpAfterTheRefusalGetsTheFreshTokenOverANewConnection) {
  const std::string invalid_token = SaslBase64(R"({"status":"invalid_token"})");
  ScriptedServer server(std::vector<ScriptedServer::Script>{
      [&](ScriptedConnection& connection) {
        GreetSecurely(connection, certificate, "OAUTHBEARER XOAUTH2");
        connection.ReadLine();
        connection.Send("+ " + invalid_token + "\r\n");
        connection.ReadLine();
        connection.Send("-ERR [AUTH] Authentication failed.\r\n");
        connection.Close();
      },
      [&](ScriptedConnection& connection) {
        GreetSecurely(connection, certificate, "OAUTHBEARER XOAUTH2");
        connection.ReadLine();
        connection.Send("+OK logged in\r\n");
        connection.AnswerQuit("+OK bye\r\n");
      }});
  NumberedTokens tokens;
  Attach(server.Port());
  client.Security = ConnectionSecurity::kTls;
  client.TokenSource = tokens.Source();
  client.Connect();
  ASSERT_TRUE(client.Login()) << (errors.empty() ? "" : errors[0].text);
  EXPECT_TRUE(client.Connected());
  client.Quit();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(tokens.asked, (std::vector<bool>{false, true}));
  const int port = server.Port();
  // OAUTHBEARER answers its error challenge with one 0x01 byte.
  EXPECT_EQ(server.ReceivedLines(),
            (std::vector<std::string>{"CAPA", TokenAuthLine(OAuthMechanism::kOAuthBearer, "token-1", port),
                                      SaslBase64("\x01"), "CAPA",
                                      TokenAuthLine(OAuthMechanism::kOAuthBearer, "token-2", port), "QUIT"}));
}

TEST_F(SecurePopTest, TokenTooLongForTheAuthLineFollowsTheServersChallenge) {
  const std::string token(300, 'T');
  ScriptedServer server([this](ScriptedConnection& connection) {
    GreetSecurely(connection, certificate, "XOAUTH2");
    connection.ReadLine();
    connection.Send("+ \r\n");
    connection.ReadLine();
    connection.Send("+OK logged in\r\n");
    connection.AnswerQuit("+OK bye\r\n");
  });
  Attach(server.Port());
  client.Security = ConnectionSecurity::kTls;
  client.TokenSource = [&](bool) { return AccessTokenResult{token, "", false}; };
  client.Connect();
  ASSERT_TRUE(client.Login());
  client.Quit();
  EXPECT_EQ(server.ReceivedLines(),
            (std::vector<std::string>{
                "CAPA", "AUTH XOAUTH2",
                SaslBase64(OAuthInitialResponse(OAuthMechanism::kXoauth2, "alice", token, "127.0.0.1", server.Port())),
                "QUIT"}));
  EXPECT_EQ(sent, (std::vector<std::string>{"CAPA\r\n", "AUTH XOAUTH2\r\n", "<CREDENTIALS>\r\n", "QUIT\r\n"}));
}

}  // namespace
}  // namespace tw
