// TPimSMTP against scripted servers: reply parsing, the three transactions,
// refusals, progress, and servers that misbehave.
#include "transport/pim_smtp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "mime/mime_error.h"
#include "platform/message_digests.h"
#include "platform/system_shell.h"
#include "platform/tls_stream.h"
#include "transport/certificate_trust.h"
#include "transport/scripted_server.h"
#include "transport/test_certificates.h"

namespace tw {
namespace {

using testing::ScriptedConnection;
using testing::ScriptedServer;

// One call of OnError as the client made it. The code is either a reply code taken from the
// server, such as 550, or one of the client's own constants such as kSmtpErrorTimeout, and the
// text is what goes with it.
struct ErrorEvent {
  int code;
  std::string text;
};

// Answers every command like a willing server until QUIT; recipients that
// begin with "refused" get a 550.
const ScriptedServer::Script AcceptEverything =
    testing::WillingSmtpServer("550 5.1.1 <refused@example.org>: Recipient address rejected");

// googletest builds a new fixture object for each test, so client, errors and progress start empty
// there. A test that loops over a table stays inside one object, which is why such loops clear
// errors by hand before each case and use a client of their own.
class SmtpClientTest : public ::testing::Test {
 protected:
  // Sets up the member client. It adds to Aim the recording of progress, which the clients made
  // for single table cases do without.
  void Attach(int port) {
    Aim(client, port);
    client.OnSendProgress = [this](TPimSMTP&, uint16_t percent) { progress.push_back(percent); };
  }
  // A client of its own for one case of a table, its errors recorded.
  void Aim(TPimSMTP& smtp, int port, uint32_t timeout_ms = 15000) {
    smtp.Host = "127.0.0.1";
    smtp.Port = std::to_string(port);
    smtp.TimeOut = timeout_ms;
    // The handler writes to the fixture's vector whichever client it hangs on, so errors holds the
    // events of all clients that went through Aim since the last clear().
    smtp.OnError = [this](TPimSMTP&, int code, const std::string& text) { errors.push_back({code, text}); };
  }

  // The common starting message has a To list and neither CC nor BCC, so unchanged it makes
  // exactly one transaction. The sender carries a quoted display name, so a bare address in MAIL
  // FROM shows that the client stripped it.
  static TPimMsg Message() {
    TPimMsg message;
    message.From = "\"Alice Example\" <alice@example.org>";
    message.SendTo = "bob@example.org";
    message.Subject = "Hello";
    message.Text = {"line one", "line two"};
    return message;
  }

  // The commands of the conversation without the message data.
  static std::vector<std::string> Commands(const std::vector<std::string>& lines) {
    // DATA itself is kept, while the lines after it up to and including the lone "." are dropped:
    // "DATA", "text", ".", "RSET" becomes "DATA", "RSET". This presumes that the server took the
    // DATA command; after a refused one, the following commands would be swallowed as message
    // text.
    std::vector<std::string> commands;
    bool in_data = false;
    for (const std::string& line : lines) {
      if (in_data) {
        in_data = line != ".";
        continue;
      }
      commands.push_back(line);
      // Set only after the push above, so that DATA still counts as a command and the skipping
      // starts with the line after it.
      in_data = line == "DATA";
    }
    return commands;
  }

  TPimSMTP client;
  std::vector<ErrorEvent> errors;
  std::vector<int> progress;
};

// The BCC address has to travel in an envelope of its own, so that the To recipients' transaction
// does not mention it. The empty CC list between them must leave no trace on the wire. The
// mixed-case address and the display name show that the recipient is reduced to a lowercase
// address.
TEST_F(SmtpClientTest, ToAndBccWithoutCcMakeTwoTransactions) {
  ScriptedServer server(AcceptEverything);
  Attach(server.Port());
  client.Connect();
  ASSERT_TRUE(client.Connected());
  TPimMsg message = Message();
  message.SendTo = "Bob <BOB@example.org>, carol@example.org";
  message.BCC = "hidden@example.org";
  EXPECT_TRUE(client.SendMail(message));
  client.Quit();
  std::vector<std::string> commands = Commands(server.ReceivedLines());
  // One EHLO, five commands for the To list (MAIL, two RCPT, DATA, RSET), four for the BCC list
  // and QUIT make 11. It is an ASSERT because the lines below index the vector and step past its
  // first element.
  ASSERT_EQ(commands.size(), 11u);
  EXPECT_EQ(commands[0].rfind("EHLO ", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(commands.begin() + 1, commands.end()),
            (std::vector<std::string>{"MAIL FROM:<alice@example.org>", "RCPT TO:<bob@example.org>",
                                      "RCPT TO:<carol@example.org>", "DATA", "RSET", "MAIL FROM:<alice@example.org>",
                                      "RCPT TO:<hidden@example.org>", "DATA", "RSET", "QUIT"}));
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(client.Failed());
}

TEST_F(SmtpClientTest, MultiLineHeloReplyCountsByItsLastLine) {
  ScriptedServer server([](ScriptedConnection& connection) {
    // A hyphen after the code announces more lines and a blank marks the last one, so the client
    // may send EHLO only after "220 second".
    connection.Send("220-first greeting line\r\n220 second\r\n");
    connection.ReadLine();
    connection.Send("250-mail.example.org\r\n250-PIPELINING\r\n");
    // The pause splits the EHLO reply into two deliveries. A client that took the end of the
    // received bytes for the end of the reply would stop at "250-PIPELINING" and report the wrong
    // text.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    connection.Send("250 8BITMIME\r\n");
    connection.AnswerQuit("221 bye\r\n");
  });
  Attach(server.Port());
  std::vector<std::string> received;
  client.OnReceiveTextFromSocket = [&](TPimSMTP&, const std::string& text) { received.push_back(text); };
  client.Connect();
  EXPECT_TRUE(client.Connected());
  EXPECT_FALSE(client.Failed());
  EXPECT_EQ(client.ReplyCode(), "250");
  EXPECT_EQ(client.ReplyText(), "8BITMIME");
  // Each of the two replies reaches the callback once, through its last line; the continuation
  // lines are not passed on.
  EXPECT_EQ(received, (std::vector<std::string>{"220 second", "250 8BITMIME"}));
  client.Quit();
}

TEST_F(SmtpClientTest, RefusedRecipientReportsTheServerAndStops) {
  ScriptedServer server(AcceptEverything);
  Attach(server.Port());
  client.Connect();
  TPimMsg message = Message();
  message.SendTo = "refused@example.org";
  message.CC = "cc@example.org";
  // The refusal of the only To recipient ends the whole send: the connection is given up, and the
  // CC transaction, although its recipient would be accepted, is not begun.
  EXPECT_FALSE(client.SendMail(message));
  EXPECT_TRUE(client.Failed());
  EXPECT_FALSE(client.Connected());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, 550);
  EXPECT_EQ(errors[0].text, "5.1.1 <refused@example.org>: Recipient address rejected");
  std::vector<std::string> lines = server.ReceivedLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "DATA"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "RCPT TO:<cc@example.org>"), 0);
}

// A willing server whose EHLO lists PIPELINING when `announce` is set. Each
// command (and the data's final ".") that arrived while more of the
// client's bytes were already on their way goes into `early`.
ScriptedServer::Script PipeliningServer(bool announce, std::vector<std::string>& early) {
  // The returned script keeps a reference to the caller's vector, so the vector must be declared
  // before the server and thereby outlive it. The announce flag is copied.
  return [announce, &early](ScriptedConnection& connection) {
    connection.Send("220 test ESMTP\r\n");
    // Reads one command and, before any answer to it goes out, looks whether more bytes have come.
    // Since the client has no reply yet at that moment, waiting input proves that it sent the next
    // command without waiting.
    auto next = [&] {
      std::string line = connection.ReadLine();
      // Long enough for a pipelining client's next command to arrive.
      if (connection.InputWaiting(30)) early.push_back(line);
      return line;
    };
    for (;;) {
      std::string line = next();
      if (connection.Closed()) return;
      if (line.rfind("EHLO ", 0) == 0) {
        connection.Send(announce ? "250-test\r\n250 PIPELINING\r\n" : "250 test\r\n");
      } else if (line == "DATA") {
        connection.Send("354 go ahead\r\n");
        // The message lines are read directly and not through next(), otherwise nearly every line
        // of the body would land in early. Only the closing "." is examined, just below.
        while (!connection.Closed() && connection.ReadLine() != ".") {
        }
        // This check has to come before the 250 is sent. Afterwards, waiting input could just as
        // well be the client's normal reaction to the reply.
        if (connection.InputWaiting(30)) early.push_back(".");
        connection.Send("250 queued\r\n");
      } else if (line.rfind("RCPT TO:<refused", 0) == 0) {
        connection.Send("550 5.1.1 Recipient address rejected\r\n");
      } else if (line == "QUIT") {
        connection.Send("221 bye\r\n");
        return;
      } else {
        connection.Send("250 ok\r\n");
      }
    }
  };
}

// Runs the same message against both kinds of server. The commands and their order must be equal
// in both runs; only the moment at which they arrive may differ, and that is what early captures.
TEST_F(SmtpClientTest, CommandsGoTogetherOnlyWhenEhloListsPipelining) {
  for (bool announce : {false, true}) {
    SCOPED_TRACE(announce ? "PIPELINING listed" : "PIPELINING not listed");
    std::vector<std::string> early;
    ScriptedServer server(PipeliningServer(announce, early));
    TPimSMTP smtp;
    smtp.Host = "127.0.0.1";
    smtp.Port = std::to_string(server.Port());
    smtp.Connect();
    // The client must take its mode from the EHLO reply alone, since nothing else differs between
    // the two servers.
    EXPECT_EQ(smtp.Pipelining(), announce);
    TPimMsg message = Message();
    message.SendTo = "bob@example.org, carol@example.org";
    EXPECT_TRUE(smtp.SendMail(message));
    smtp.Quit();
    std::vector<std::string> commands = Commands(server.ReceivedLines());
    EXPECT_EQ(std::vector<std::string>(commands.begin() + 1, commands.end()),
              (std::vector<std::string>{"MAIL FROM:<alice@example.org>", "RCPT TO:<bob@example.org>",
                                        "RCPT TO:<carol@example.org>", "DATA", "RSET", "QUIT"}));
    const std::vector<std::string> together = {"MAIL FROM:<alice@example.org>", "RCPT TO:<bob@example.org>",
                                               "RCPT TO:<carol@example.org>", "."};
    // With pipelining, MAIL and both RCPT have something behind them, and the final "." is
    // followed by RSET. DATA is missing because the client has to wait for the 354 before it sends
    // the text, and RSET is missing because QUIT is sent only after its reply.
    EXPECT_EQ(early, announce ? together : std::vector<std::string>{});
  }
}

TEST_F(SmtpClientTest, PipelinedRefusalIsReportedForItsRecipientAndNoDataFollows) {
  std::vector<std::string> early;
  ScriptedServer server(PipeliningServer(true, early));
  Attach(server.Port());
  client.Connect();
  ASSERT_TRUE(client.Pipelining());
  TPimMsg message = Message();
  // The accepted recipient stands first on purpose. The replies to the pipelined commands come
  // back in order, so the client has to match the 550 with the second RCPT and not with the first.
  message.SendTo = "bob@example.org, refused@example.org";
  SmtpSendResult result = client.SendMailReport(message);
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.to.outcome, SmtpTransactionOutcome::kRefused);
  // Step -2 stands for a refusal at the recipients, the same value that the CC refusal gives in
  // EachTransactionReportsWhatTheServerTook. The 354 that this server still sends for DATA must
  // not hide the earlier 550.
  EXPECT_EQ(result.to.step, -2);
  EXPECT_EQ(result.to.reply_code, "550");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, 550);
  EXPECT_EQ(errors[0].text, "5.1.1 Recipient address rejected");
  EXPECT_FALSE(client.Connected());
  // DATA went out with the envelope, but the message never did.
  std::vector<std::string> lines = server.ReceivedLines();
  ASSERT_FALSE(lines.empty());
  // The server is reading message text at this point, so a line such as QUIT or "." would show up
  // after DATA. That DATA is last proves that the client simply closed the connection.
  EXPECT_EQ(lines.back(), "DATA");
}

// The envelope of what follows (the BCC list, then the next message) goes
// out with the data before it, and nothing else changes on the wire.
TEST_F(SmtpClientTest, TheNextEnvelopeGoesWithTheDataBeforeIt) {
  std::vector<std::string> early;
  ScriptedServer server(PipeliningServer(true, early));
  Attach(server.Port());
  client.Connect();
  ASSERT_TRUE(client.Pipelining());
  TPimMsg first = Message();
  first.BCC = "hidden@example.org";
  TPimMsg second = Message();
  second.SendTo = "carol@example.org";
  SmtpOutgoingMail first_mail = client.PrepareMail(first);
  SmtpOutgoingMail second_mail = client.PrepareMail(second);
  // Passing the second mail announces what comes next, so its MAIL, RCPT and DATA leave together
  // with the end of the BCC transaction. The following call must then recognise its envelope as
  // already sent and supply only the message; the command list below would show a repeated
  // envelope.
  EXPECT_TRUE(client.SendPreparedMail(first_mail, &second_mail).sent);
  EXPECT_TRUE(client.SendPreparedMail(second_mail).sent);
  client.Quit();

  EXPECT_TRUE(errors.empty());
  std::vector<std::string> commands = Commands(server.ReceivedLines());
  EXPECT_EQ(std::vector<std::string>(commands.begin() + 1, commands.end()),
            (std::vector<std::string>{"MAIL FROM:<alice@example.org>", "RCPT TO:<bob@example.org>", "DATA", "RSET",
                                      "MAIL FROM:<alice@example.org>", "RCPT TO:<hidden@example.org>", "DATA", "RSET",
                                      "MAIL FROM:<alice@example.org>", "RCPT TO:<carol@example.org>", "DATA", "RSET",
                                      "QUIT"}));
  // Each "." came with RSET, and each RSET but the last with the envelope
  // after it.
  EXPECT_EQ(std::count(early.begin(), early.end(), "."), 3);
  // Three transactions make three RSETs. The first is followed by the BCC envelope, the second by
  // the envelope for carol, and the last has nothing after it until Quit() is called, which gives
  // 2.
  EXPECT_EQ(std::count(early.begin(), early.end(), "RSET"), 2);
  // The RCPT for carol is early because the DATA of the same envelope was already behind it.
  EXPECT_EQ(std::count(early.begin(), early.end(), "RCPT TO:<carol@example.org>"), 1);
}

// A next mail announced and then not sent: the server holds an envelope
// that waits for its data, so the client leaves without QUIT (which would
// be read as the message) and the transaction is dropped.
TEST_F(SmtpClientTest, AnEnvelopeSentAheadAndNeverUsedIsDroppedWithTheConnection) {
  std::vector<std::string> early;
  ScriptedServer server(PipeliningServer(true, early));
  Attach(server.Port());
  client.Connect();
  TPimMsg first = Message();
  TPimMsg second = Message();
  second.SendTo = "carol@example.org";
  SmtpOutgoingMail second_mail = client.PrepareMail(second);
  // After this call the server has taken the first message and has also read MAIL, RCPT and DATA
  // for carol, so it now treats whatever arrives as the text of that second message.
  EXPECT_TRUE(client.SendPreparedMail(client.PrepareMail(first), &second_mail).sent);
  TPimMsg other = Message();
  other.SendTo = "dave@example.org";
  // A mail other than the announced one cannot be sent on this connection, because its commands
  // would become part of carol's message. The client raises instead of sending anything, which the
  // check for dave's RCPT below confirms.
  EXPECT_THROW(client.SendPreparedMail(client.PrepareMail(other)), MimeError);
  client.Quit();

  EXPECT_FALSE(client.Connected());
  std::vector<std::string> lines = server.ReceivedLines();
  // The single "." belongs to the first message. Without a second one the transaction for carol
  // stays incomplete, so the server has no message to deliver for her.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "."), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "QUIT"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "RCPT TO:<dave@example.org>"), 0);
}

TEST_F(SmtpClientTest, ProgressRisesByTheStepAndEndsWithHundred) {
  ScriptedServer server(AcceptEverything);
  Attach(server.Port());
  client.SendProgressStep = 5;
  client.Connect();
  TPimMsg message = Message();
  message.Text.clear();
  // The text is made of many short lines so that the percentage can climb in small steps. The
  // two-line message of the other tests would offer too few points at which to report.
  for (int i = 0; i < 40; ++i) message.Text.push_back("body line " + std::to_string(i));
  ASSERT_TRUE(client.SendMail(message));
  client.Quit();
  // With a step of 5 there are 100 / 5 = 20 thresholds, so at least 20 reports are due. The loop
  // below sets the upper limit: a 22nd report would need entry 20 to reach 5 * 21 = 105 percent,
  // so there can be at most 21.
  ASSERT_GE(progress.size(), 20u);
  for (size_t i = 0; i + 1 < progress.size(); ++i) {
    EXPECT_GE(progress[i], 5 * static_cast<int>(i + 1));
    // The strict rise is checked up to the last but one entry only. The final report repeats the
    // 100 before it, so comparing that pair would fail.
    if (i + 2 < progress.size()) {
      EXPECT_LT(progress[i], progress[i + 1]);
    }
  }
  EXPECT_EQ(progress[progress.size() - 2], 100);
  EXPECT_EQ(progress.back(), 100);
}

// Misuse by the caller is raised as MimeError, in contrast to server trouble, which goes through
// OnError. Each case changes one thing in an otherwise valid message, so the exact text shows
// which check fired.
TEST_F(SmtpClientTest, MisuseRaisesAndSendsNothing) {
  struct Case {
    const char* expected;
    bool connect;
    std::function<void(TPimMsg&)> change;
  };
  const Case cases[] = {
      {"Not connected.", false, [](TPimMsg&) {}},
      {"\"From\" field not specified.", true, [](TPimMsg& m) { m.From.clear(); }},
      {"\"SendTo\" field not specified.", true, [](TPimMsg& m) { m.SendTo.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScriptedServer server(AcceptEverything);
    TPimSMTP smtp;
    smtp.Host = "127.0.0.1";
    smtp.Port = std::to_string(server.Port());
    if (c.connect) smtp.Connect();
    TPimMsg message = Message();
    c.change(message);
    try {
      smtp.SendMail(message);
      // Reached only when SendMail returns normally. ADD_FAILURE records the failure without
      // leaving the test, so the clean-up below still runs and the server is not left waiting.
      ADD_FAILURE() << "SendMail must raise";
    } catch (const MimeError& error) {
      EXPECT_STREQ(error.what(), c.expected);
    }
    // Quit() is called in the unconnected case too, so it must be harmless on a client that has no
    // session.
    smtp.Quit();
    if (!c.connect) {
      // Let the server stop waiting for a connection that never comes.
      TPimSMTP late;
      late.Host = "127.0.0.1";
      late.Port = std::to_string(server.Port());
      late.Connect();
      late.Quit();
    }
    for (const std::string& line : server.ReceivedLines()) EXPECT_EQ(line.find("MAIL FROM"), std::string::npos);
  }
}

TEST_F(SmtpClientTest, MisbehavingServersFailInBoundedTime) {
  struct Case {
    const char* name;
    ScriptedServer::Script script;
    int code;  // 0: no OnError expected
  };
  const std::vector<Case> cases = {
      {"silent after the greeting",
       [](ScriptedConnection& connection) {
         // The greeting is fine, so the client sends EHLO and then waits for a reply that does not
         // come. The case covers the time limit on a reply, not the one on connecting.
         connection.Send("220 hi\r\n");
         connection.WaitForClose();
       },
       kSmtpErrorTimeout},
      {"a reply line of a megabyte",
       [](ScriptedConnection& connection) {
         connection.Send("220 hi\r\n");
         connection.ReadLine();
         // 1 << 20 is 1,048,576 characters without a line end. The client must give up on the
         // length of the unfinished line, as it would otherwise go on buffering while it looks for
         // the end.
         connection.Send("250 " + std::string(1 << 20, 'x'));
         connection.WaitForClose();
       },
       kSmtpErrorBadReply},
      {"closes after the greeting",
       [](ScriptedConnection& connection) {
         connection.Send("220 hi\r\n");
         connection.ReadLine();
         connection.Close();
       },
       ECONNRESET},
      {"garbage instead of a greeting",
       [](ScriptedConnection& connection) {
         connection.Send("hello there\r\n");
         connection.WaitForClose();
       },
       0},
      {"closes before any reply",
       [](ScriptedConnection& connection) { connection.Close(); },
       -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    errors.clear();
    TPimSMTP smtp;
    // The short limit of 300 ms keeps the silent case quick. The bound of five seconds below
    // leaves ample room for a slow machine and still catches a client that ignores its limit.
    Aim(smtp, server.Port(), 300);
    auto start = std::chrono::steady_clock::now();
    smtp.Connect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(smtp.Failed());
    EXPECT_FALSE(smtp.Connected());
    // Two table values are markers and not error codes. With -100 the client must fail without any
    // call of OnError, and with 0 exactly one call is required while its code is left unchecked.
    // Other values must match the reported code.
    if (c.code == -100) {
      EXPECT_TRUE(errors.empty());
    } else if (c.code == 0) {
      ASSERT_EQ(errors.size(), 1u);  // reported with the garbled code read as a number
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].code, c.code);
    }
  }
}

// After "To accepted, CC refused" a retry must not send To again: the
// result says which transaction the server took.
TEST_F(SmtpClientTest, EachTransactionReportsWhatTheServerTook) {
  ScriptedServer server(AcceptEverything);
  Attach(server.Port());
  client.Connect();
  TPimMsg message = Message();
  message.CC = "refused-cc@example.org";
  message.BCC = "hidden@example.org";
  SmtpSendResult result = client.SendMailReport(message);
  EXPECT_FALSE(result.sent);
  EXPECT_EQ(result.to.outcome, SmtpTransactionOutcome::kAccepted);
  // Step 1 marks a transaction that ran to its end, RSET included. Compare -5 in
  // ConnectionEndedAfterTheDataWasTakenStillSendsTheMessage, where the message was accepted as
  // well but the connection ended at the RSET.
  EXPECT_EQ(result.to.step, 1);
  EXPECT_EQ(result.cc.outcome, SmtpTransactionOutcome::kRefused);
  EXPECT_EQ(result.cc.step, -2);
  EXPECT_EQ(result.cc.reply_code, "550");
  EXPECT_EQ(result.cc.reply_text, "5.1.1 <refused@example.org>: Recipient address rejected");
  // The refusal of the CC list stops the send, so the BCC list is reported as not tried rather
  // than as refused. A caller can tell from this that its recipients are still to be served.
  EXPECT_EQ(result.bcc.outcome, SmtpTransactionOutcome::kNotTried);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, 550);
  std::vector<std::string> lines = server.ReceivedLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "DATA"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "RCPT TO:<hidden@example.org>"), 0);
}

TEST_F(SmtpClientTest, AllTransactionsAcceptedOrEmptyMeanSent) {
  ScriptedServer server(AcceptEverything);
  Attach(server.Port());
  client.Connect();
  TPimMsg message = Message();
  message.BCC = "hidden@example.org";
  SmtpSendResult result = client.SendMailReport(message);
  client.Quit();
  EXPECT_TRUE(result.sent);
  EXPECT_EQ(result.to.outcome, SmtpTransactionOutcome::kAccepted);
  // An empty list has an outcome of its own, and it does not count against sent. Only that lets a
  // message without CC be reported as completely sent.
  EXPECT_EQ(result.cc.outcome, SmtpTransactionOutcome::kNoRecipients);
  EXPECT_EQ(result.bcc.outcome, SmtpTransactionOutcome::kAccepted);
}

// A reply code is three digits from 2xx to 5xx; anything else is not an
// SMTP server answering, and the session ends.
TEST_F(SmtpClientTest, ReplyCodesOutOfRangeEndTheSession) {
  // Every reply here answers EHLO after a valid greeting. The values sit on the edges of the rule:
  // 199 and 600 lie just outside the range, "25 " has two digits, "2x0" a letter in the middle,
  // and "250x" a good code followed by neither a blank nor a hyphen.
  for (const char* reply : {"199 too low\r\n", "600 too high\r\n", "25 short\r\n", "2x0 letters\r\n",
                            "250x no separator\r\n", "+OK a POP3 server\r\n"}) {
    SCOPED_TRACE(reply);
    ScriptedServer server([reply](ScriptedConnection& connection) {
      connection.Send("220 hi\r\n");
      connection.ReadLine();
      connection.Send(reply);
      connection.WaitForClose();
    });
    errors.clear();
    TPimSMTP smtp;
    Aim(smtp, server.Port());
    smtp.Connect();
    EXPECT_FALSE(smtp.Connected());
    EXPECT_TRUE(smtp.Failed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, kSmtpErrorBadReply);
    EXPECT_EQ(errors[0].text, kReplyNotProtocolText);
  }
}

// A server with a limit of messages per connection takes the data and then
// refuses RSET or hangs up: the message is sent all the same, the
// connection ends without an error, and the owner heard of the acceptance
// before anything more went out.
TEST_F(SmtpClientTest, ConnectionEndedAfterTheDataWasTakenStillSendsTheMessage) {
  // The four rows cover pipelining and hang-up in all combinations. The CC flag is spread over
  // them, so that each mode is run once with a further transaction pending and once without.
  struct Case {
    const char* what;
    bool pipelining;
    bool hang_up;
    bool with_cc;
  };
  const Case cases[] = {
      {"421 to RSET", false, false, false},
      {"hang-up after the 250", false, true, true},
      {"421 to RSET, pipelined", true, false, true},
      {"hang-up after the 250, pipelined", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server(testing::OneMessagePerConnectionServer(c.pipelining, c.hang_up));
    errors.clear();
    TPimSMTP smtp;
    Aim(smtp, server.Port(), 2000);
    std::vector<std::string> sent;
    smtp.OnSendTextToSocket = [&](TPimSMTP&, const std::string& text) { sent.push_back(text); };
    std::vector<size_t> sent_when_accepted;
    // Stores how many texts had gone out at the moment of acceptance. The position in sent is what
    // later separates the texts before the event from those after it.
    smtp.OnMessageAccepted = [&](TPimSMTP&) { sent_when_accepted.push_back(sent.size()); };
    smtp.Connect();
    ASSERT_EQ(smtp.Pipelining(), c.pipelining);
    TPimMsg message = Message();
    if (c.with_cc) message.CC = "carol@example.org";
    SmtpSendResult result = smtp.SendMailReport(message);

    // The text is streamed only when the check fails, that is when errors has at least one entry,
    // so errors[0] is not evaluated on an empty vector.
    EXPECT_TRUE(errors.empty()) << errors[0].text;
    EXPECT_TRUE(result.ended_after_acceptance);
    EXPECT_FALSE(smtp.Connected());
    EXPECT_EQ(result.to.outcome, SmtpTransactionOutcome::kAccepted);
    // Accepted with a negative step: the data was taken, and the trouble came only with the RSET.
    // Code that decides about a retry must therefore look at the outcome and not at the sign of
    // the step.
    EXPECT_EQ(result.to.step, -5);
    if (c.with_cc) {
      // The CC list waits for the next connection.
      EXPECT_FALSE(result.sent);
      EXPECT_EQ(result.cc.outcome, SmtpTransactionOutcome::kNotTried);
      // The acceptance event speaks for the whole message. With the CC list still open it must
      // stay silent, although the To list was taken.
      EXPECT_TRUE(sent_when_accepted.empty());
    } else {
      EXPECT_TRUE(result.sent);
      ASSERT_EQ(sent_when_accepted.size(), 1u);
      std::vector<std::string> after(sent.begin() + static_cast<long>(sent_when_accepted[0]), sent.end());
      // Without pipelining, RSET is sent after the 250 and so follows the event. With pipelining
      // it left together with the data, before the server could accept anything, so nothing
      // remains to be sent afterwards.
      EXPECT_EQ(after, c.pipelining ? std::vector<std::string>{} : std::vector<std::string>{"RSET\r\n"});
    }
    smtp.Quit();
    std::vector<std::string> lines = server.ReceivedLines();
    // The server has already ended the session, so neither SendMailReport nor the explicit Quit()
    // may send a farewell.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "QUIT"), 0);
  }
}

// A reply that never ends, or that trickles, is cut off by its own bounds
// (lines and bytes that fit the command, one deadline for the whole reply),
// each with its own text, long before it could fill the memory.
TEST_F(SmtpClientTest, HostileRepliesEndAtTheirBounds) {
  // Builds a script that repeats one line until the client hangs up. Both strings are captured by
  // value because the arguments are gone by the time the script runs.
  auto endless = [](std::string greeting, std::string line) {
    return [greeting, line](ScriptedConnection& connection) {
      connection.Send(greeting);
      // With an empty greeting the flood itself plays the greeting. The client then has no reason
      // to send a command, so waiting for one here would block the script.
      if (!greeting.empty()) connection.ReadLine();
      while (!connection.Closed()) connection.Send(line);
    };
  };
  struct Case {
    const char* what;
    ScriptedServer::Script script;
    int code;
    std::string text;
  };
  // Each row is meant to hit one bound first. The large lines have about 8,000 bytes, so some 17
  // of them pass 128 KB, far below the 1000 lines that an EHLO reply may have; the short lines
  // reach the line limit long before the size limit.
  const Case cases[] = {
      {"endless EHLO reply", endless("220 hi\r\n", "250-PIPELINING and more\r\n"), kSmtpErrorBadReply,
       "The server's reply to EHLO has more than 1000 lines."},
      {"endless greeting", endless("", "220-welcome, and welcome again\r\n"), kSmtpErrorBadReply,
       "The server's greeting has more than 100 lines."},
      {"EHLO reply of large lines", endless("220 hi\r\n", "250-" + std::string(8000, 'x') + "\r\n"),
       kSmtpErrorBadReply, "The server's reply to EHLO is larger than 128 KB."},
      {"a byte at a time",
       [](ScriptedConnection& connection) {
         // The script sends "220-" and then x's, one byte every 100 ms, for up to ten seconds. A
         // time limit that restarted with each byte would not expire, so only a deadline for the
         // reply as a whole can end this within the 2.5 seconds allowed below.
         for (int i = 0; i < 100 && !connection.Closed(); ++i) {
           connection.Send(i < 4 ? std::string(1, "220-"[i]) : "x");
           std::this_thread::sleep_for(std::chrono::milliseconds(100));
         }
       },
       kSmtpErrorTimeout, kReplyTimeoutText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server(c.script);
    errors.clear();
    TPimSMTP smtp;
    Aim(smtp, server.Port(), 1000);
    auto start = std::chrono::steady_clock::now();
    smtp.Connect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_FALSE(smtp.Connected());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, c.code);
    EXPECT_EQ(errors[0].text, c.text);
  }
}

// A reply to a command after the greeting has a tighter bound than EHLO.
TEST_F(SmtpClientTest, ALongReplyToMailFromIsRefused) {
  ScriptedServer server([](ScriptedConnection& connection) {
    connection.Send("220 hi\r\n");
    connection.ReadLine();
    connection.Send("250 hello\r\n");
    connection.ReadLine();
    // Sixty lines of 106 bytes come to 6,360 bytes. The EHLO bounds of 1000 lines and 128 KB would
    // let this pass, so the error proves that the lower limit of 50 lines applies to MAIL.
    for (int i = 0; i < 60; ++i) connection.Send("250-" + std::string(100, 'y') + "\r\n");
    connection.WaitForClose();
  });
  Attach(server.Port());
  client.Connect();
  TPimMsg message = Message();
  EXPECT_FALSE(client.SendMail(message));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "The server's reply to MAIL has more than 50 lines.");
}

// Nothing answers: no reply to report, but the reason is kept.
TEST_F(SmtpClientTest, ARefusedConnectionKeepsItsReason) {
  // The port has no listener, so the attempt fails before there is any SMTP session.
  Attach(testing::ClosedPort());
  client.Connect();
  EXPECT_TRUE(client.Failed());
  EXPECT_FALSE(client.Connected());
  EXPECT_TRUE(errors.empty());
  // With no server reply to show, ReplyText() carries the reason for the failed connection. Only
  // its beginning is compared, so that details after it may vary.
  EXPECT_EQ(client.ReplyText().rfind("Connection refused", 0), 0u) << client.ReplyText();
}

// A server that speaks ESMTP with STARTTLS and the four AUTH mechanisms,
// checking what the client proves; its SCRAM half follows RFC 5802 on its
// own, with the digests, so that the client's half is checked against it.
struct EsmtpServer {
  // Each entry becomes one line of the EHLO reply, so a test can offer or withhold an extension by
  // changing this list before it creates the server.
  std::vector<std::string> extensions = {"STARTTLS", "AUTH PLAIN LOGIN CRAM-MD5 SCRAM-SHA-256"};
  // Not owned. It is dereferenced in both kinds of TLS start, so it has to be set before either is
  // used and must outlive the server that plays this peer.
  const testing::TestCertificate* certificate = nullptr;
  bool implicit_tls = false;
  std::string user = "alice";
  std::string password = "s3cret-word";
  bool wrong_server_signature = false;
  bool refuse_ehlo = false;
};

// Returns the value of one attribute of a comma-separated SCRAM message, or "" if it is absent.
// The comma put in front lets the first attribute match like the others, and it makes the position
// found equal to that of the name in the original. For "s" in "r=abc,s=xyz", at is 6, start is 8
// and the result is "xyz".
std::string Attribute(const std::string& message, const std::string& name) {
  size_t at = ("," + message).find("," + name + "=");
  if (at == std::string::npos) return "";
  size_t start = at + name.size() + 1, end = message.find(',', start);
  return message.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string Base64(const std::string& bytes) { return SaslBase64(bytes); }
std::string Unbase64(const std::string& text) { return SaslDecodeBase64(text); }

// Works on a copy of the first string and returns it at that string's length. Its one caller
// passes two SHA-256 results of equal size, so no byte stays unchanged for lack of a partner.
std::string Xor(std::string a, const std::string& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] = static_cast<char>(a[i] ^ b[i]);
  return a;
}

// One SCRAM-SHA-256 exchange, server side; true when the client proved the password.
bool ServeScram(ScriptedConnection& connection, const EsmtpServer& peer, const std::string& initial) {
  std::string client_first = Unbase64(initial);
  // The first three characters are the GS2 header for a client without channel binding. RFC 5802
  // leaves it out of the authentication message, so the bare rest is what gets signed.
  std::string client_first_bare = client_first.substr(3);
  // The server's nonce is the client's with an addition of its own. The string is kept in a
  // variable because the same bytes are needed again in auth_message; any difference would change
  // every signature.
  std::string server_first = "r=" + Attribute(client_first_bare, "r") + "Srv0nce,s=" + Base64("salt of test") + ",i=4096";
  connection.Send("334 " + Base64(server_first) + "\r\n");
  std::string client_final = Unbase64(connection.ReadLine());
  // The proof cannot cover itself, so the client's final message enters auth_message only up to
  // ",p=".
  std::string without_proof = client_final.substr(0, client_final.find(",p="));
  std::string auth_message = client_first_bare + "," + server_first + "," + without_proof;
  std::string salted = Pbkdf2HmacSha256(peer.password, "salt of test", 4096);
  std::string client_key = HmacSha256(salted, "Client Key");
  // The proof is the client key XORed with a signature made from the hash of that key. As the test
  // server knows the password, it computes the expected proof and compares, instead of recovering
  // the key from the proof as a server with stored keys would.
  std::string proof = Xor(client_key, HmacSha256(Sha256Digest(client_key), auth_message));
  if (client_first_bare.rfind("n=" + peer.user + ",", 0) != 0 || Attribute(client_final, "p") != Base64(proof) ||
      Attribute(client_final, "c") != "biws") {
    connection.Send("535 5.7.8 Authentication credentials invalid\r\n");
    return false;
  }
  std::string signature = HmacSha256(HmacSha256(salted, "Server Key"), auth_message);
  // Flips the lowest bit of the first byte. The signature keeps its length and form, so only a
  // client that really compares it will notice.
  if (peer.wrong_server_signature) signature[0] = static_cast<char>(signature[0] ^ 1);
  // The signature goes out in a 334, not with the 235, so the client has to confirm with an empty
  // line. This is its chance to check the server before the login counts as complete.
  connection.Send("334 " + Base64("v=" + Base64(signature)) + "\r\n");
  if (!connection.ReadLine().empty()) return false;
  connection.Send("235 2.7.0 Authentication successful\r\n");
  return true;
}

void ServeAuth(ScriptedConnection& connection, const EsmtpServer& peer, const std::string& line) {
  // Cuts the mechanism out between "AUTH " and the next blank. In "AUTH PLAIN abc" the blank is at
  // 10, and 10 - 5 gives the five letters of PLAIN; without a second blank the rest of the line is
  // taken.
  std::string mechanism = line.substr(5, line.find(' ', 5) == std::string::npos ? std::string::npos : line.find(' ', 5) - 5);
  // The initial response starts after the mechanism and one blank, at 6 + 5 = 11 for PLAIN. The
  // size check is needed because "AUTH LOGIN" has only 10 characters, and substr(11) on it would
  // throw.
  std::string initial = line.size() > 6 + mechanism.size() ? line.substr(6 + mechanism.size()) : "";
  bool ok = false;
  if (mechanism == "PLAIN") {
    // The PLAIN response contains NUL characters. They are added as single characters, since a
    // string literal would be cut off at the first of them.
    ok = Unbase64(initial) == std::string(1, '\0') + peer.user + '\0' + peer.password;
  } else if (mechanism == "LOGIN") {
    connection.Send("334 VXNlcm5hbWU6\r\n");
    // Stored in a variable before the second prompt goes out, because the user name and the
    // password come as two separate answers, in this order.
    std::string user = Unbase64(connection.ReadLine());
    connection.Send("334 UGFzc3dvcmQ6\r\n");
    ok = user == peer.user && Unbase64(connection.ReadLine()) == peer.password;
  } else if (mechanism == "CRAM-MD5") {
    const std::string challenge = "<1896.697170952@test.example>";
    connection.Send("334 " + Base64(challenge) + "\r\n");
    // The answer is the user name, a blank and the HMAC-MD5 of the challenge in hexadecimal, with
    // the password as key. The password itself does not cross the wire.
    ok = Unbase64(connection.ReadLine()) == peer.user + " " + HexText(HmacMd5(peer.password, challenge));
  } else if (mechanism == "SCRAM-SHA-256") {
    // The SCRAM exchange sends its own final reply, so this branch returns. Falling through would
    // send a second reply, which the client would take for the answer to its next command.
    ServeScram(connection, peer, initial);
    return;
  } else {
    connection.Send("504 5.5.4 Unrecognized authentication type\r\n");
    return;
  }
  connection.Send(ok ? "235 2.7.0 Authentication successful\r\n" : "535 5.7.8 Authentication credentials invalid\r\n");
}

ScriptedServer::Script PlayEsmtp(EsmtpServer peer) {
  // The settings are copied into the script, so a test may change peer for its next case without
  // touching a server that exists already. The certificate is still shared, as only its pointer is
  // copied.
  return [peer](ScriptedConnection& connection) {
    // With implicit TLS the handshake comes before the greeting, whereas STARTTLS below runs it in
    // the middle of the session, after its 220 was sent in clear text.
    if (peer.implicit_tls && !connection.StartTls(*peer.certificate)) return;
    connection.Send("220 test ESMTP\r\n");
    bool secured = peer.implicit_tls;
    for (;;) {
      std::string line = connection.ReadLine();
      if (connection.Closed()) return;
      if (line.rfind("EHLO ", 0) == 0) {
        if (peer.refuse_ehlo) {
          // Only EHLO is refused. A HELO that follows reaches the general branch at the end and
          // gets its 250, which makes the fallback possible.
          connection.Send("502 5.5.2 Error: command not recognized\r\n");
          continue;
        }
        std::string reply = "250-test.example\r\n";
        for (const std::string& extension : peer.extensions) {
          // STARTTLS is no longer listed once the connection is encrypted, so the second EHLO
          // reply differs from the first, and a client that kept the old list would be working
          // with outdated extensions.
          if (!(secured && extension == "STARTTLS")) reply += "250-" + extension + "\r\n";
        }
        // HELP closes the reply with the blank that marks the last line. That way all configured
        // extensions can carry the hyphen, even when the list is empty.
        connection.Send(reply + "250 HELP\r\n");
      } else if (line == "STARTTLS") {
        connection.Send("220 Ready to start TLS\r\n");
        if (!connection.StartTls(*peer.certificate)) return;
        secured = true;
      } else if (line.rfind("AUTH ", 0) == 0) {
        ServeAuth(connection, peer, line);
      } else if (line == "DATA") {
        connection.Send("354 go ahead\r\n");
        while (!connection.Closed() && connection.ReadLine() != ".") {
        }
        connection.Send("250 queued\r\n");
      } else if (line == "QUIT") {
        connection.Send("221 bye\r\n");
        return;
      } else {
        connection.Send("250 ok\r\n");
      }
    }
  };
}

class SecureSmtpTest : public SmtpClientTest {
 protected:
  void SetUp() override {
    // Hands out a pointer to a member of the fixture. TearDown replaces it with null before
    // googletest destroys the fixture, so no later test meets a dangling trust object.
    InstallCertificateTrust(&trust);
    peer.certificate = &certificate;
  }
  void TearDown() override { InstallCertificateTrust(nullptr); }

  // The defaults are STARTTLS and the credentials that EsmtpServer expects. Tests that need
  // another security mode or password change the field after this call and before Connect().
  void Prepare(TPimSMTP& smtp, int port, AuthSetting auth) {
    smtp.Host = "127.0.0.1";
    smtp.Port = std::to_string(port);
    smtp.Security = ConnectionSecurity::kStartTls;
    smtp.Auth = auth;
    smtp.AuthUser = "alice";
    smtp.AuthPassword = "s3cret-word";
    smtp.OnError = [this](TPimSMTP&, int code, const std::string& text) { errors.push_back({code, text}); };
    smtp.OnSendTextToSocket = [this](TPimSMTP&, const std::string& text) { sent.push_back(text); };
  }

  testing::TestCertificate certificate = testing::SelfSignedCertificate({"DNS:smtp.example.org"});
  FingerprintCertificateTrust trust{certificate.sha256_fingerprint};
  EsmtpServer peer;
  std::vector<std::string> sent;
};

TEST_F(SecureSmtpTest, EachMechanismLogsInThroughStartTlsAndSends) {
  struct Case {
    AuthSetting auth;
    std::string first_command;  // as the server received it, up to its first blank
    std::vector<std::string> shown;  // what the log shows of the AUTH exchange
  };
  // With all four mechanisms on offer, the automatic setting must choose SCRAM-SHA-256, hence the
  // equal expectations of the first two rows. SCRAM shows three texts: the opening, the proof and
  // the empty confirmation. LOGIN shows the command and one answer for each prompt.
  const Case cases[] = {
      {AuthSetting::kAuto, "AUTH SCRAM-SHA-256", {"AUTH SCRAM-SHA-256 <CREDENTIALS>\r\n", "<CREDENTIALS>\r\n", "\r\n"}},
      {AuthSetting::kScramSha256, "AUTH SCRAM-SHA-256",
       {"AUTH SCRAM-SHA-256 <CREDENTIALS>\r\n", "<CREDENTIALS>\r\n", "\r\n"}},
      {AuthSetting::kCramMd5, "AUTH CRAM-MD5", {"AUTH CRAM-MD5\r\n", "<CREDENTIALS>\r\n"}},
      {AuthSetting::kPlain, "AUTH PLAIN", {"AUTH PLAIN <CREDENTIALS>\r\n"}},
      {AuthSetting::kLogin, "AUTH LOGIN", {"AUTH LOGIN\r\n", "<CREDENTIALS>\r\n", "<CREDENTIALS>\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AuthSettingName(c.auth));
    errors.clear();
    sent.clear();
    ScriptedServer server(PlayEsmtp(peer));
    TPimSMTP smtp;
    Prepare(smtp, server.Port(), c.auth);
    smtp.Connect();
    ASSERT_TRUE(smtp.Connected()) << (errors.empty() ? "" : errors[0].text);
    EXPECT_TRUE(smtp.Secured());
    TPimMsg message = Message();
    EXPECT_TRUE(smtp.SendMail(message));
    smtp.Quit();
    EXPECT_TRUE(errors.empty());
    std::vector<std::string> commands = Commands(server.ReceivedLines());
    // EHLO, STARTTLS, the second EHLO and AUTH are examined by index below, so a shorter
    // conversation must end the test here.
    ASSERT_GE(commands.size(), 5u);
    EXPECT_EQ(commands[0].rfind("EHLO ", 0), 0u);
    EXPECT_EQ(commands[1], "STARTTLS");
    EXPECT_EQ(commands[2].rfind("EHLO ", 0), 0u);  // capabilities are asked again through TLS
    EXPECT_EQ(commands[3].substr(0, c.first_command.size()), c.first_command);
    // The exchange as the log shows it: between the second EHLO and MAIL.
    std::vector<std::string> shown(sent.begin() + 3, sent.begin() + 3 + static_cast<long>(c.shown.size()));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(sent[3 + c.shown.size()].rfind("MAIL FROM:", 0), 0u);
    // This finds the password in clear only. Its base64 form would not match, and that is covered
    // by the exact comparison with shown above.
    for (const std::string& line : sent) EXPECT_EQ(line.find("s3cret-word"), std::string::npos);
  }
}

TEST_F(SecureSmtpTest, WrongPasswordIsRefusedWithTheServersReply) {
  for (AuthSetting auth : {AuthSetting::kPlain, AuthSetting::kLogin, AuthSetting::kCramMd5, AuthSetting::kScramSha256}) {
    SCOPED_TRACE(AuthSettingName(auth));
    errors.clear();
    ScriptedServer server(PlayEsmtp(peer));
    TPimSMTP smtp;
    Prepare(smtp, server.Port(), auth);
    smtp.AuthPassword = "not-the-password";
    smtp.Connect();
    EXPECT_FALSE(smtp.Connected());
    EXPECT_TRUE(smtp.Failed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 535);
    EXPECT_EQ(errors[0].text, "5.7.8 Authentication credentials invalid");
  }
}

// The password is right and the server accepts the proof, so the client's own check of the server
// signature is the only thing that can stop this login.
TEST_F(SecureSmtpTest, ScramServerThatCannotProveThePasswordIsRefused) {
  peer.wrong_server_signature = true;
  ScriptedServer server(PlayEsmtp(peer));
  TPimSMTP smtp;
  Prepare(smtp, server.Port(), AuthSetting::kScramSha256);
  smtp.Connect();
  EXPECT_FALSE(smtp.Connected());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, kSmtpErrorSecurity);
  EXPECT_EQ(errors[0].text, kSmtpWrongServerSignatureText);
  // The client never confirmed the exchange: the server saw no empty answer.
  std::vector<std::string> commands = server.ReceivedLines();
  // The confirmation would be an empty line. Its absence shows that the client judged the
  // signature before it answered.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), ""), 0);
}

TEST_F(SecureSmtpTest, NothingIsSentThatTheAccountDoesNotAllow) {
  struct Case {
    const char* name;
    ConnectionSecurity security;
    AuthSetting auth;
    std::vector<std::string> extensions;
    bool refuse_ehlo;
    std::string text;
  };
  // The rows with a security problem must fail on the client's side, before any credentials or
  // envelope leave it. In "EHLO refused" no login is wanted at all, and still there is no retreat
  // to an unencrypted HELO session, because the account asks for STARTTLS.
  const Case cases[] = {
      {"AUTH over clear text", ConnectionSecurity::kNone, AuthSetting::kPlain, {"AUTH PLAIN"}, false,
       kSmtpAuthNeedsTlsText},
      {"automatic AUTH over clear text", ConnectionSecurity::kNone, AuthSetting::kAuto, {"AUTH SCRAM-SHA-256"}, false,
       kSmtpAuthNeedsTlsText},
      {"STARTTLS not offered", ConnectionSecurity::kStartTls, AuthSetting::kPlain, {"AUTH PLAIN"}, false,
       kSmtpNoStartTlsText},
      {"EHLO refused", ConnectionSecurity::kStartTls, AuthSetting::kNone, {"STARTTLS"}, true, kSmtpNoStartTlsText},
      {"no usable mechanism", ConnectionSecurity::kStartTls, AuthSetting::kAuto, {"STARTTLS", "AUTH XOAUTH2 GSSAPI"},
       false, kSmtpNoAuthMechanismText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    // Has to happen before PlayEsmtp is called, which takes its copy of the settings at that
    // moment.
    peer.extensions = c.extensions;
    peer.refuse_ehlo = c.refuse_ehlo;
    ScriptedServer server(PlayEsmtp(peer));
    TPimSMTP smtp;
    Prepare(smtp, server.Port(), c.auth);
    smtp.Security = c.security;
    smtp.Connect();
    EXPECT_FALSE(smtp.Connected());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, kSmtpErrorSecurity);
    EXPECT_EQ(errors[0].text, c.text);
    for (const std::string& line : server.ReceivedLines()) {
      // rfind with position 0 matches only at the start of the line, so npos means that the line
      // is not such a command.
      EXPECT_EQ(line.rfind("AUTH", 0), std::string::npos) << line;
      EXPECT_EQ(line.rfind("MAIL", 0), std::string::npos) << line;
    }
  }
}

// Allowed over clear text, the automatic choice still keeps the password
// secret when the server lets it, and says so when it cannot.
TEST_F(SecureSmtpTest, AuthOverClearTextGoesOutWhenTheAccountAllowsIt) {
  struct Case {
    std::vector<std::string> extensions;
    std::string auth_line;
    bool noted;
  };
  // The first two servers offer only mechanisms that reveal the password, so a note is expected.
  // The third also lists CRAM-MD5, in the spelling with an equals sign, and the client must
  // understand that form and prefer it to PLAIN and LOGIN.
  const Case cases[] = {
      {{"AUTH PLAIN LOGIN"}, "AUTH PLAIN " + Base64(std::string(1, '\0') + "alice" + '\0' + "s3cret-word"), true},
      {{"AUTH LOGIN"}, "AUTH LOGIN", true},
      {{"AUTH PLAIN LOGIN", "AUTH=CRAM-MD5"}, "AUTH CRAM-MD5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.auth_line);
    peer.extensions = c.extensions;
    ScriptedServer server(PlayEsmtp(peer));
    TPimSMTP smtp;
    Prepare(smtp, server.Port(), AuthSetting::kAuto);
    smtp.Security = ConnectionSecurity::kNone;
    smtp.AllowAuthOverPlain = true;
    std::vector<std::string> notes;
    smtp.OnNote = [&](TPimSMTP&, const std::string& note) { notes.push_back(note); };
    smtp.Connect();
    ASSERT_TRUE(smtp.Connected());
    EXPECT_FALSE(smtp.Secured());
    smtp.Quit();
    std::vector<std::string> commands = server.ReceivedLines();
    ASSERT_GE(commands.size(), 3u);
    // Without STARTTLS the AUTH command follows the first EHLO directly, so it is found at index
    // 1. For PLAIN the whole line is compared, credentials included.
    EXPECT_EQ(commands[1], c.auth_line);
    if (c.noted) {
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_NE(notes[0].find("not encrypted"), std::string::npos) << notes[0];
      // Searches the note for the command without its credentials. "AUTH PLAIN ..." is cut at the
      // blank in position 10, while "AUTH LOGIN" has no second blank and is used whole.
      EXPECT_NE(notes[0].find(c.auth_line.substr(0, c.auth_line.find(' ', 5))), std::string::npos) << notes[0];
    } else {
      EXPECT_TRUE(notes.empty());
    }
  }
}

TEST_F(SecureSmtpTest, EhloRefusedFallsBackToHelo) {
  peer.refuse_ehlo = true;
  peer.implicit_tls = true;
  ScriptedServer tls_server(PlayEsmtp(peer));
  TPimSMTP smtp;
  Prepare(smtp, tls_server.Port(), AuthSetting::kNone);
  smtp.Security = ConnectionSecurity::kTls;  // EHLO is tried for a secured account
  smtp.Connect();
  ASSERT_TRUE(smtp.Connected()) << (errors.empty() ? "" : errors[0].text);
  EXPECT_TRUE(smtp.Secured());
  // HELO brings no list of extensions, and nothing from the refused EHLO may be left in its place.
  EXPECT_TRUE(smtp.Extensions().empty());
  smtp.Quit();
  std::vector<std::string> commands = tls_server.ReceivedLines();
  // EHLO, HELO and QUIT: the refused EHLO costs one extra command on the same connection and is
  // not reported as an error.
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].rfind("EHLO ", 0), 0u);
  EXPECT_EQ(commands[1].rfind("HELO ", 0), 0u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SecureSmtpTest, ImplicitTlsWithAnUntrustedCertificateIsReportedBeforeAnyReply) {
  // This certificate does name the address that the client connects to. Only its fingerprint is
  // unknown to the installed trust, so the expected error can come from the missing trust alone.
  testing::TestCertificate stranger = testing::SelfSignedCertificate({"IP:127.0.0.1"});
  peer.implicit_tls = true;
  peer.certificate = &stranger;
  ScriptedServer server(PlayEsmtp(peer));
  TPimSMTP smtp;
  Prepare(smtp, server.Port(), AuthSetting::kAuto);
  smtp.Security = ConnectionSecurity::kTls;
  smtp.Connect();
  EXPECT_FALSE(smtp.Connected());
  EXPECT_TRUE(smtp.Failed());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, kSocketErrorCertificate);
  EXPECT_EQ(errors[0].text, "The certificate of 127.0.0.1 is not trusted: self-signed certificate");
}

TEST_F(SecureSmtpTest, ServerThatBreaksTheStartTlsHandshakeFailsWithinTheTimeout) {
  struct Case {
    const char* name;
    std::function<void(ScriptedConnection&)> after_ready;
    std::string text;
  };
  const Case cases[] = {
      {"garbage",
       [](ScriptedConnection& c) {
         // Gives the client time to read the 220 and begin its handshake. Sent at once, the line
         // could arrive together with the 220 as further clear text, which would be a different
         // case.
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
         c.Send("250 this is no TLS record at all\r\n");
         c.WaitForClose();
       },
       "The TLS handshake with 127.0.0.1 failed: "},
      {"close", [](ScriptedConnection& c) { c.Close(); },
       "The server 127.0.0.1 closed the connection during the TLS handshake"},
      {"silence", [](ScriptedConnection& c) { c.WaitForClose(); },
       "The TLS handshake with 127.0.0.1 did not finish in time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    // The script refers to the table row by reference. That works because cases outlives the
    // server, which is created anew in each round of the loop.
    ScriptedServer server([&c](ScriptedConnection& connection) {
      connection.Send("220 test ESMTP\r\n");
      connection.ReadLine();
      connection.Send("250-test.example\r\n250 STARTTLS\r\n");
      connection.ReadLine();
      connection.Send("220 Ready to start TLS\r\n");
      c.after_ready(connection);
    });
    TPimSMTP smtp;
    Prepare(smtp, server.Port(), AuthSetting::kPlain);
    // The handshake is bounded by this limit, which ends the case where the server stays silent.
    // The four seconds below leave room above it.
    smtp.ConnectTimeoutMs = 1000;
    auto start = std::chrono::steady_clock::now();
    smtp.Connect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_FALSE(smtp.Connected());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, kSocketErrorTls);
    // Only the beginning is compared, because the first message goes on with a reason that comes
    // from the TLS side.
    EXPECT_EQ(errors[0].text.rfind(c.text, 0), 0u) << errors[0].text;
  }
}

// The start of an SMTPS server that lists AUTH XOAUTH2: TLS, the greeting,
// the reply to EHLO.
void GreetForTokens(ScriptedConnection& connection, const testing::TestCertificate& certificate) {
  // Without a finished handshake there is no channel for a greeting, so the function returns. The
  // script that called it goes on with its own steps.
  if (!connection.StartTls(certificate)) return;
  connection.Send("220 test ESMTP\r\n");
  connection.ReadLine();
  connection.Send("250-test.example\r\n250 AUTH XOAUTH2\r\n");
}

class TokenSmtpTest : public SecureSmtpTest {
 protected:
  void PrepareForTokens(TPimSMTP& smtp, int port) {
    // No AUTH mechanism is set and the password is emptied below, so the token source alone must
    // make the client log in with XOAUTH2.
    Prepare(smtp, port, AuthSetting::kNone);
    smtp.Security = ConnectionSecurity::kTls;
    smtp.AuthPassword.clear();
    smtp.TokenSource = [this](bool force_refresh) {
      asked.push_back(force_refresh);
      // The token is numbered by the count of requests so far, the current one included. The first
      // request yields token-1 and the next token-2, so the server's log shows which request a
      // login came from.
      return AccessTokenResult{"token-" + std::to_string(asked.size()), "", false};
    };
  }
  std::string AuthLine(const std::string& token, int port) const {
    // Builds the line that the server should receive for a given token. The port is needed because
    // it is among the values passed to OAuthInitialResponse, and it differs with each server.
    return "AUTH XOAUTH2 " + SaslBase64(OAuthInitialResponse(OAuthMechanism::kXoauth2, "alice", token, "127.0.0.1", port));
  }

  std::vector<bool> asked;
};

TEST_F(TokenSmtpTest, ServerThatHangsUpAfterTheRefusalGetsTheFreshTokenOverANewConnection) {
  // The two scripts serve two connections in turn. The first refuses and hangs up, and the second
  // accepts, so the test can only pass if the client connects again by itself.
  ScriptedServer server(std::vector<ScriptedServer::Script>{
      [this](ScriptedConnection& connection) {
        GreetForTokens(connection, certificate);
        connection.ReadLine();
        // The reason for the refusal comes as a 334 challenge. The client has to answer it with an
        // empty line before the server gives the final 535, and this line shows up as "" in the
        // list below.
        connection.Send("334 " + SaslBase64(R"({"status":"401","schemes":"bearer"})") + "\r\n");
        connection.ReadLine();
        connection.Send("535 5.7.8 Username and Password not accepted\r\n");
        connection.Close();
      },
      [this](ScriptedConnection& connection) {
        GreetForTokens(connection, certificate);
        connection.ReadLine();
        connection.Send("235 2.7.0 Accepted\r\n");
        connection.AnswerQuit("221 bye\r\n");
      }});
  PrepareForTokens(client, server.Port());
  client.Connect();
  ASSERT_TRUE(client.Connected()) << (errors.empty() ? "" : errors[0].text);
  EXPECT_FALSE(client.Failed());
  client.Quit();
  EXPECT_TRUE(errors.empty());
  // The first request accepts a token that is already at hand; only the refusal makes the client
  // insist on a new one. There is no third request, so the retry happens once.
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
  const std::string ehlo = "EHLO " + LocalHostName();
  EXPECT_EQ(server.ReceivedLines(), (std::vector<std::string>{ehlo, AuthLine("token-1", server.Port()), "", ehlo,
                                                              AuthLine("token-2", server.Port()), "QUIT"}));
  // The fresh token went out once on the closed connection: that is how
  // the client learns that it is closed.
  EXPECT_EQ(sent, (std::vector<std::string>{ehlo + "\r\n", "AUTH XOAUTH2 <CREDENTIALS>\r\n", "<CREDENTIALS>\r\n",
                                            "AUTH XOAUTH2 <CREDENTIALS>\r\n", ehlo + "\r\n",
                                            "AUTH XOAUTH2 <CREDENTIALS>\r\n", "QUIT\r\n"}));
}

TEST_F(TokenSmtpTest, RefusalsAFreshTokenCannotCureAreReportedAtOnce) {
  struct Case {
    const char* name;
    std::string challenge;  // "" for none
    std::string refusal;
    int code;
  };
  // None of these rows speaks of an expired token: 454 is temporary, 504 concerns the mechanism,
  // and the 535 comes with a challenge that names a missing scope. In the test above, the same 535
  // after a challenge with status 401 does lead to a second request.
  const Case cases[] = {
      {"temporary", "", "454 4.7.0 Temporary authentication failure", 454},
      {"a missing scope", R"({"status":"insufficient_scope","scope":"mail"})", "535 5.7.8 Not accepted", 535},
      {"no credentials problem", "", "504 5.5.4 Unrecognized authentication type", 504},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    asked.clear();
    ScriptedServer server([&](ScriptedConnection& connection) {
      GreetForTokens(connection, certificate);
      connection.ReadLine();
      if (!c.challenge.empty()) {
        connection.Send("334 " + SaslBase64(c.challenge) + "\r\n");
        connection.ReadLine();
      }
      connection.Send(c.refusal + "\r\n");
      connection.WaitForClose();
    });
    TPimSMTP smtp;
    PrepareForTokens(smtp, server.Port());
    smtp.Connect();
    EXPECT_FALSE(smtp.Connected());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, c.code);
    // Drops the code and the blank, four characters, because OnError passes the code separately:
    // "454 4.7.0 Temporary..." is reported as 454 and "4.7.0 Temporary...".
    EXPECT_EQ(errors[0].text, c.refusal.substr(4));
    // A single entry, and that one false: the client neither asked for a new token nor tried the
    // login a second time.
    EXPECT_EQ(asked, std::vector<bool>{false});
  }
}

}  // namespace
}  // namespace tw
