// The one connection under both mail clients, seen through each client
// against scripted servers: replies that arrive in odd shapes, replies that
// end exactly where a read buffer ends, and servers that send too much, say
// nothing, hang up, or speak another protocol. Each case must give the same
// outcome, with the same error text, through the POP3 and the SMTP client.
#include "transport/line_connection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "transport/pim_pop.h"
#include "transport/pim_smtp.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::ScriptedConnection;
using testing::ScriptedServer;

enum class Shape { kSplit, kEndsAtPieceEdge, kEndsAtReceiveEdge, kTooLong, kSilent, kHangsUp, kNotProtocol };

struct Outcome {
  bool ok = false;
  int code = 0;
  std::string text;
};

// The reply under test: for POP3 the answer to UIDL (a multi-line list),
// for SMTP the answer to HELO (a multi-line reply). `data_bytes` pads it so
// that its data (POP3) or the whole reply (SMTP) has exactly that size.
std::string PopList(size_t data_bytes) {
  std::string data = "1 first\r\n2 second\r\n";
  const size_t end_bytes = 3;  // ".\r\n"
  int n = 3;
  while (data_bytes - end_bytes - data.size() >= 200) data += std::to_string(n++) + " " + std::string(60, 'u') + "\r\n";
  std::string prefix = std::to_string(n) + " ";
  data += prefix + std::string(data_bytes - end_bytes - data.size() - prefix.size() - 2, 'v') + "\r\n";
  return "+OK\r\n" + data + ".\r\n";
}

std::string SmtpReply(size_t bytes) {
  std::string reply = "250-first\r\n";
  const size_t last_bytes = 10;  // "250 last\r\n"
  while (bytes - last_bytes - reply.size() >= 200) reply += "250-" + std::string(70, 'e') + "\r\n";
  reply += "250-" + std::string(bytes - last_bytes - reply.size() - 6, 'f') + "\r\n";
  return reply + "250 last\r\n";
}

void Answer(ScriptedConnection& connection, Shape shape, const std::string& normal, const std::string& padded_piece,
            const std::string& padded_receive, const std::string& status, const std::string& foreign) {
  switch (shape) {
    case Shape::kSplit:
      for (size_t at = 0; at < normal.size(); at += 3) {
        connection.Send(normal.substr(at, 3));
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
      }
      break;
    case Shape::kEndsAtPieceEdge:
      connection.Send(padded_piece);
      break;
    case Shape::kEndsAtReceiveEdge:
      connection.Send(padded_receive);
      break;
    case Shape::kTooLong:
      connection.Send(status + " " + std::string(LineConnection::kMaxLineBytes + 100, 'z'));
      connection.WaitForClose();
      return;
    case Shape::kSilent:
      connection.WaitForClose();
      return;
    case Shape::kHangsUp:
      connection.Send(normal.substr(0, normal.size() / 2));
      connection.Close();
      return;
    case Shape::kNotProtocol:
      connection.Send(foreign);
      connection.WaitForClose();
      return;
  }
}

const std::string kNormalPopList = "+OK\r\n1 first\r\n2 second\r\n.\r\n";
const std::string kNormalSmtpReply = "250-first\r\n250-second\r\n250 last\r\n";

Outcome RunPop(Shape shape) {
  ScriptedServer server([shape](ScriptedConnection& connection) {
    connection.Send("+OK ready\r\n");
    connection.ReadLine();
    connection.Send("+OK\r\n");
    connection.ReadLine();
    connection.Send("+OK in\r\n");
    connection.ReadLine();  // UIDL
    Answer(connection, shape, kNormalPopList, PopList(LineConnection::kPieceBytes),
           PopList(LineConnection::kReceiveBytes - 5), "+OK", "OK but not POP3\r\n");
    connection.AnswerQuit("+OK bye\r\n");
  });
  TPimPOP pop;
  pop.Host = "127.0.0.1";
  pop.Port = std::to_string(server.Port());
  pop.ReplyTimeoutMs = 300;
  Outcome outcome;
  pop.OnError = [&](TPimPOP&, int code, const std::string& text) { outcome = {false, code, text}; };
  pop.Connect();
  EXPECT_TRUE(pop.Login());
  std::vector<Pop3Uidl> list;
  try {
    list = pop.GetUIDLList();
  } catch (const TcpSocketError&) {
    // A broken connection raises after it has been reported.
  }
  if (pop.Connected()) {
    outcome.ok = true;
    EXPECT_GE(list.size(), 2u);
    if (list.size() >= 2) {
      EXPECT_EQ(list[0], (Pop3Uidl{1, "first"}));
      EXPECT_EQ(list[1], (Pop3Uidl{2, "second"}));
      EXPECT_EQ(list.back().number, list.size());
    }
    pop.Quit();
  }
  return outcome;
}

Outcome RunSmtp(Shape shape) {
  ScriptedServer server([shape](ScriptedConnection& connection) {
    connection.Send("220 hi\r\n");
    connection.ReadLine();  // HELO
    Answer(connection, shape, kNormalSmtpReply, SmtpReply(LineConnection::kPieceBytes),
           SmtpReply(LineConnection::kReceiveBytes), "250", "600 not SMTP\r\n");
    connection.AnswerQuit("221 bye\r\n");
  });
  TPimSMTP smtp;
  smtp.Host = "127.0.0.1";
  smtp.Port = std::to_string(server.Port());
  smtp.TimeOut = 300;
  Outcome outcome;
  smtp.OnError = [&](TPimSMTP&, int code, const std::string& text) { outcome = {false, code, text}; };
  smtp.Connect();
  if (smtp.Connected()) {
    outcome.ok = true;
    EXPECT_FALSE(smtp.Failed());
    EXPECT_EQ(smtp.ReplyCode(), "250");
    EXPECT_EQ(smtp.ReplyText(), "last");
    smtp.Quit();
  }
  return outcome;
}

TEST(LineConnectionTest, BothClientsMeetTheSameServerShapesAlike) {
  struct Case {
    const char* name;
    Shape shape;
    Outcome pop, smtp;
  };
  const Outcome ok{true, 0, ""};
  const Case cases[] = {
      {"a reply split across many reads", Shape::kSplit, ok, ok},
      {"a multi-line reply ended exactly at a piece's edge", Shape::kEndsAtPieceEdge, ok, ok},
      {"a multi-line reply ended exactly at a read buffer's edge", Shape::kEndsAtReceiveEdge, ok, ok},
      {"an over-long line", Shape::kTooLong, {false, kPop3ErrorBadReply, kReplyTooLongText},
       {false, kSmtpErrorBadReply, kReplyTooLongText}},
      {"a silent server", Shape::kSilent, {false, kPop3ErrorTimeout, kReplyTimeoutText},
       {false, kSmtpErrorTimeout, kReplyTimeoutText}},
      {"a disconnect in the middle of the reply", Shape::kHangsUp,
       {false, ECONNRESET, "The connection was closed by the server"},
       {false, ECONNRESET, "The connection was closed by the server"}},
      {"a reply of another protocol", Shape::kNotProtocol, {false, kPop3ErrorBadReply, kReplyNotProtocolText},
       {false, kSmtpErrorBadReply, kReplyNotProtocolText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto [client, outcome, expected] : {std::tuple{"POP3", RunPop(c.shape), c.pop},
                                             std::tuple{"SMTP", RunSmtp(c.shape), c.smtp}}) {
      SCOPED_TRACE(client);
      EXPECT_EQ(outcome.ok, expected.ok);
      EXPECT_EQ(outcome.code, expected.code);
      EXPECT_EQ(outcome.text, expected.text);
    }
  }
}

// The padding above must hit the edges exactly, or the edge cases test nothing.
TEST(LineConnectionTest, PaddedRepliesHaveTheirExactSizes) {
  for (size_t size : {LineConnection::kPieceBytes, LineConnection::kReceiveBytes - 5}) {
    EXPECT_EQ(PopList(size).size(), size + 5) << size;
  }
  for (size_t size : {LineConnection::kPieceBytes, LineConnection::kReceiveBytes}) {
    EXPECT_EQ(SmtpReply(size).size(), size) << size;
  }
}

}  // namespace
}  // namespace tw
