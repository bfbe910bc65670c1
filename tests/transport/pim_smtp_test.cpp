// TPimSMTP against scripted servers: reply parsing, the three transactions,
// refusals, progress, and servers that misbehave.
#include "transport/pim_smtp.h"

#include <gtest/gtest.h>

#include <chrono>

#include "mime/mime_error.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::ScriptedConnection;
using testing::ScriptedServer;

struct ErrorEvent {
  int code;
  std::string text;
};

// Answers every command like a willing server until QUIT; recipients that
// begin with "refused" get a 550.
void AcceptEverything(ScriptedConnection& connection) {
  connection.Send("220 test ESMTP\r\n");
  for (;;) {
    std::string line = connection.ReadLine();
    if (connection.Closed()) return;
    if (line == "DATA") {
      connection.Send("354 go ahead\r\n");
      while (!connection.Closed() && connection.ReadLine() != ".") {
      }
      connection.Send("250 queued\r\n");
    } else if (line.rfind("RCPT TO:<refused", 0) == 0) {
      connection.Send("550 5.1.1 <refused@example.org>: Recipient address rejected\r\n");
    } else if (line == "QUIT") {
      connection.Send("221 bye\r\n");
      return;
    } else {
      connection.Send("250 ok\r\n");
    }
  }
}

class SmtpClientTest : public ::testing::Test {
 protected:
  void Attach(int port) {
    client.Host = "127.0.0.1";
    client.Port = std::to_string(port);
    client.OnError = [this](TPimSMTP&, int code, const std::string& text) { errors.push_back({code, text}); };
    client.OnSendProgress = [this](TPimSMTP&, uint16_t percent) { progress.push_back(percent); };
  }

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
    std::vector<std::string> commands;
    bool in_data = false;
    for (const std::string& line : lines) {
      if (in_data) {
        in_data = line != ".";
        continue;
      }
      commands.push_back(line);
      in_data = line == "DATA";
    }
    return commands;
  }

  TPimSMTP client;
  std::vector<ErrorEvent> errors;
  std::vector<int> progress;
};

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
  ASSERT_EQ(commands.size(), 11u);
  EXPECT_EQ(commands[0].rfind("HELO ", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(commands.begin() + 1, commands.end()),
            (std::vector<std::string>{"MAIL FROM:<alice@example.org>", "RCPT TO:<bob@example.org>",
                                      "RCPT TO:<carol@example.org>", "DATA", "RSET", "MAIL FROM:<alice@example.org>",
                                      "RCPT TO:<hidden@example.org>", "DATA", "RSET", "QUIT"}));
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(client.Failed());
}

TEST_F(SmtpClientTest, MultiLineHeloReplyCountsByItsLastLine) {
  ScriptedServer server([](ScriptedConnection& connection) {
    connection.Send("220-first greeting line\r\n220 second\r\n");
    connection.ReadLine();
    connection.Send("250-mail.example.org\r\n250-PIPELINING\r\n");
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

TEST_F(SmtpClientTest, ProgressRisesByTheStepAndEndsWithHundred) {
  ScriptedServer server(AcceptEverything);
  Attach(server.Port());
  client.SendProgressStep = 5;
  client.Connect();
  TPimMsg message = Message();
  message.Text.clear();
  for (int i = 0; i < 40; ++i) message.Text.push_back("body line " + std::to_string(i));
  ASSERT_TRUE(client.SendMail(message));
  client.Quit();
  ASSERT_GE(progress.size(), 20u);
  for (size_t i = 0; i + 1 < progress.size(); ++i) {
    EXPECT_GE(progress[i], 5 * static_cast<int>(i + 1));
    if (i + 2 < progress.size()) {
      EXPECT_LT(progress[i], progress[i + 1]);
    }
  }
  EXPECT_EQ(progress[progress.size() - 2], 100);
  EXPECT_EQ(progress.back(), 100);
}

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
      ADD_FAILURE() << "SendMail must raise";
    } catch (const MimeError& error) {
      EXPECT_STREQ(error.what(), c.expected);
    }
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
         connection.Send("220 hi\r\n");
         connection.WaitForClose();
       },
       kSmtpErrorTimeout},
      {"a reply line of a megabyte",
       [](ScriptedConnection& connection) {
         connection.Send("220 hi\r\n");
         connection.ReadLine();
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
    smtp.Host = "127.0.0.1";
    smtp.Port = std::to_string(server.Port());
    smtp.TimeOut = 300;
    smtp.OnError = [this](TPimSMTP&, int code, const std::string& text) { errors.push_back({code, text}); };
    auto start = std::chrono::steady_clock::now();
    smtp.Connect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(smtp.Failed());
    EXPECT_FALSE(smtp.Connected());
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
  EXPECT_EQ(result.to.step, 1);
  EXPECT_EQ(result.cc.outcome, SmtpTransactionOutcome::kRefused);
  EXPECT_EQ(result.cc.step, -2);
  EXPECT_EQ(result.cc.reply_code, "550");
  EXPECT_EQ(result.cc.reply_text, "5.1.1 <refused@example.org>: Recipient address rejected");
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
  EXPECT_EQ(result.cc.outcome, SmtpTransactionOutcome::kNoRecipients);
  EXPECT_EQ(result.bcc.outcome, SmtpTransactionOutcome::kAccepted);
}

// A reply code is three digits from 2xx to 5xx; anything else is not an
// SMTP server answering, and the session ends.
TEST_F(SmtpClientTest, ReplyCodesOutOfRangeEndTheSession) {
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
    smtp.Host = "127.0.0.1";
    smtp.Port = std::to_string(server.Port());
    smtp.OnError = [this](TPimSMTP&, int code, const std::string& text) { errors.push_back({code, text}); };
    smtp.Connect();
    EXPECT_FALSE(smtp.Connected());
    EXPECT_TRUE(smtp.Failed());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, kSmtpErrorBadReply);
    EXPECT_EQ(errors[0].text, kReplyNotProtocolText);
  }
}

}  // namespace
}  // namespace tw
