// TPimPOP against a real Dovecot on 127.0.0.1: login, STAT, RETR and TOP
// parsed into TPimMsg, UIDL, DELE and QUIT, and servers that cannot be
// reached or stop answering. Each test puts its own messages in the Maildir.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "integration/peer_environment.h"
#include "support/test_maildrop.h"
#include "platform/file_system.h"
#include "transport/pim_pop.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::Pop3Peer;
using testing::DeliverToMaildrop;
using testing::EmptyMaildrop;

// One OnError call as the handler set up in Prepare records it. The tests compare the code with
// the client's error constants and count the entries, so a session that went well is one that
// added none.
struct ErrorEvent {
  int code;
  std::string text;
};

class DovecotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // When the server cannot be used the macro returns from SetUp, so the mailbox below is emptied
    // only once Problem() has established that a Maildir path is set and the port answers.
    TW_REQUIRE_PEER(peer);
    EmptyMailbox();
  }

  // Removes every message and Dovecot's index files, so the next session
  // sees exactly what the test puts in new/.
  void EmptyMailbox() {
    EmptyMaildrop(peer.maildir);
  }

  void Deliver(const std::string& name, const std::string& text) {
    DeliverToMaildrop(peer.maildir, name, text);
  }

  // Fills in the client without connecting, so a test can still override fields before Connect.
  // The handler captures the fixture, and every client prepared in one test appends to the same
  // errors vector.
  void Prepare(TPimPOP& pop, const std::string& password) {
    pop.Host = "127.0.0.1";
    pop.Port = peer.port;
    pop.UserId = peer.user;
    pop.UserPasswd = password;
    pop.OnError = [this](TPimPOP&, int code, const std::string& text) { errors.push_back({code, text}); };
  }

  // Connected and logged in.
  void Open(TPimPOP& pop) {
    Prepare(pop, peer.password);
    pop.Connect();
    ASSERT_TRUE(pop.Connected());
    ASSERT_TRUE(pop.Login());
  }

  Pop3Peer peer;
  std::vector<ErrorEvent> errors;
};

// The body holds a line starting with a dot and a line that is only a dot, which is how POP3 ends
// a multi-line reply. The server doubles such leading dots on the wire and the client has to take
// them off again; a client that stopped at the bare dot would lose "Last line".
const char kPlainMessage[] =
    "From: Alice <alice@example.org>\r\n"
    "To: bob@example.org\r\n"
    "Subject: Plain one\r\n"
    "Date: Tue, 15 Dec 2026 10:00:00 +0000\r\n"
    "\r\n"
    "First line\r\n"
    ".A line that starts with a dot\r\n"
    ".\r\n"
    "Last line\r\n";

const char kMultipartMessage[] =
    "From: carol@example.org\r\n"
    "To: bob@example.org\r\n"
    "Subject: With attachment\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"XYZ\"\r\n"
    "\r\n"
    "--XYZ\r\n"
    "Content-Type: text/plain\r\n"
    "\r\n"
    "See the file.\r\n"
    "--XYZ\r\n"
    "Content-Type: application/octet-stream; name=\"data.bin\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment; filename=\"data.bin\"\r\n"
    "\r\n"
    "AAECA/8=\r\n"
    "--XYZ--\r\n";

TEST_F(DovecotTest, LoginAcceptsTheRightPasswordAndRefusesAWrongOne) {
  TPimPOP right;
  Open(right);
  EXPECT_TRUE(right.LoggedIn());
  right.Quit();
  EXPECT_FALSE(right.Connected());

  TPimPOP wrong;
  // A suffix on the real password is wrong whatever the environment supplies.
  Prepare(wrong, peer.password + "-not");
  wrong.Connect();
  ASSERT_TRUE(wrong.Connected());
  EXPECT_FALSE(wrong.Login());
  EXPECT_FALSE(wrong.LoggedIn());
  // A refused login also ends the connection, so this client needs no Quit.
  EXPECT_FALSE(wrong.Connected());
  // The vector is shared with the first client, so exactly one entry also shows that the
  // successful session reported nothing.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, kPop3ErrorLogin);
  EXPECT_FALSE(errors[0].text.empty());
}

TEST_F(DovecotTest, StatRetrTopAndUidlReadTheMessages) {
  Deliver("1000000001.M1P1.test", kPlainMessage);
  Deliver("1000000002.M2P2.test", kMultipartMessage);
  TPimPOP pop;
  Open(pop);
  pop.GetMessageCount();
  ASSERT_EQ(pop.MessageCount(), 2);

  // Has to be set before RetrieveMsg: it makes the retrieval fill in UIDL, which is compared with
  // a separate GetUIDL(1) further down.
  pop.GetUIDLsOnRetrieve = true;
  std::unique_ptr<TPimMsg> plain = pop.RetrieveMsg(1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Subject, "Plain one");
  EXPECT_EQ(plain->From, "Alice <alice@example.org>");
  EXPECT_EQ(plain->Text,
            (std::vector<std::string>{"First line", ".A line that starts with a dot", ".", "Last line"}));
  // The size counts the message as delivered, CRLFs included and without the doubled dots; the 1
  // taken off is the array's closing NUL.
  EXPECT_EQ(plain->Size, static_cast<int64_t>(sizeof kPlainMessage - 1));
  EXPECT_FALSE(plain->UIDL.empty());

  std::unique_ptr<TPimMsg> multipart = pop.RetrieveMsg(2);
  ASSERT_NE(multipart, nullptr);
  EXPECT_EQ(multipart->Subject, "With attachment");
  ASSERT_EQ(multipart->AttachedFiles.Count(), 1);
  EXPECT_EQ(multipart->AttachedFiles[0].FileName, "data.bin");
  ASSERT_TRUE(multipart->AttachedFiles[0].Data.has_value());
  // The length is given because the data starts with a zero byte, at which a string built from the
  // bare literal would end, leaving it empty.
  EXPECT_EQ(*multipart->AttachedFiles[0].Data, std::string("\x00\x01\x02\x03\xff", 5));

  std::unique_ptr<TPimMsg> headers = pop.RetrieveMsgHeaders(1);
  ASSERT_NE(headers, nullptr);
  EXPECT_EQ(headers->Subject, "Plain one");
  EXPECT_TRUE(headers->Text.empty() || headers->Text == std::vector<std::string>{""});

  std::string first = pop.GetUIDL(1), second = pop.GetUIDL(2);
  EXPECT_EQ(first, plain->UIDL);
  EXPECT_NE(first, second);
  EXPECT_EQ(pop.GetUIDL(3), "");  // no such message: refused, not reported
  // The refused UIDL shows in Failed() alone; OnError was not called, as the next line checks.
  EXPECT_TRUE(pop.Failed());
  EXPECT_TRUE(errors.empty());
  pop.Quit();
  EXPECT_FALSE(pop.Connected());
}

TEST_F(DovecotTest, IdentifierListMatchesTheIdentifiersOneByOne) {
  const int count = 30;
  // Adding 10 keeps the number at two digits, so n = 1 gives 1000000011 and n = 30 gives
  // 1000000040, and the names sort in delivery order.
  for (int n = 1; n <= count; ++n) Deliver("10000000" + std::to_string(10 + n) + ".M1P1.test", kPlainMessage);
  TPimPOP pop;
  Open(pop);
  pop.GetMessageCount();
  ASSERT_EQ(pop.MessageCount(), static_cast<uint32_t>(count));
  std::vector<Pop3Uidl> list = pop.GetUIDLList();
  ASSERT_EQ(list.size(), static_cast<size_t>(count));
  for (uint32_t n = 1; n <= static_cast<uint32_t>(count); ++n) {
    EXPECT_EQ(list[n - 1].number, n);
    EXPECT_EQ(list[n - 1].uidl, pop.GetUIDL(n));
  }
  EXPECT_TRUE(errors.empty());
  pop.Quit();
}

TEST_F(DovecotTest, DeleAndQuitRemoveTheMessages) {
  Deliver("1000000001.M1P1.test", kPlainMessage);
  Deliver("1000000002.M2P2.test", kMultipartMessage);
  {
    TPimPOP pop;
    Open(pop);
    pop.GetMessageCount();
    ASSERT_EQ(pop.MessageCount(), 2);
    pop.DeleteMsg(1);
    pop.DeleteMsg(2);
    // No second GetMessageCount is made: DeleteMsg itself lowers the client's count.
    EXPECT_EQ(pop.MessageCount(), 0);
    // The numbers stay those of the session's start: deleting message 1 does not turn message 2
    // into 1.
    EXPECT_EQ(pop.DeletedMsgNumbers(), (std::vector<std::string>{"1", "2"}));
    // DELE only marks a message; the server removes the marked ones at QUIT, so this must come
    // before the second session looks.
    pop.Quit();
    EXPECT_TRUE(errors.empty());
  }
  TPimPOP again;
  Open(again);
  again.GetMessageCount();
  EXPECT_EQ(again.MessageCount(), 0);
  again.Quit();
  EXPECT_TRUE(ListDirectory(peer.maildir + "/new").empty());
  // Both folders are checked because a Maildir server moves messages from new/ to cur/ once it has
  // seen them.
  EXPECT_TRUE(ListDirectory(peer.maildir + "/cur").empty());
}

TEST_F(DovecotTest, PipelinedRetrievesAndDeletionsEmptyTheMailboxInOrder) {
  constexpr int kCount = 20;
  for (int n = 1; n <= kCount; ++n) {
    // Always four digits, 1001 to 1020, so name order equals number order, which the subject check
    // at the end relies on.
    std::string number = std::to_string(1000 + n);
    Deliver("10000" + number + ".M" + number + "P1.test",
            "From: alice@example.org\r\nSubject: Message " + number + "\r\n\r\n" + std::string(3000, 'x') + "\r\n");
  }
  {
    TPimPOP pop;
    Open(pop);
    ASSERT_TRUE(pop.AskPipelining());
    pop.GetMessageCount();
    ASSERT_EQ(pop.MessageCount(), static_cast<uint32_t>(kCount));
    // Half of them ahead at first, then one more for each taken.
    uint32_t ahead = 0;
    while (ahead < kCount / 2) ASSERT_TRUE(pop.SendRetrieveAhead(++ahead));
    std::vector<std::string> subjects;
    for (uint32_t n = 1; n <= kCount; ++n) {
      // Ten requests are out before the loop. Round 1 sends the 11th and takes reply 1, round 10
      // sends the 20th, and from round 11 on the loop only takes replies.
      if (ahead < kCount) pop.SendRetrieveAhead(++ahead);
      // POP3 replies carry no message number and come in the order of the commands, so messages
      // must be taken in the order they were requested.
      std::unique_ptr<TPimMsg> message = pop.RetrieveMsg(n);
      ASSERT_TRUE(message) << n;
      subjects.push_back(message->Subject);
      // Called while up to ten earlier retrievals still await their replies, so a deletion must
      // not disturb the pairing of replies with messages.
      pop.DeleteMsg(n);
    }
    pop.Quit();
    EXPECT_TRUE(errors.empty());
    // Dovecot numbers the messages in the order of their names.
    ASSERT_EQ(subjects.size(), static_cast<size_t>(kCount));
    // A reply paired with the wrong request would show here as a shifted subject.
    for (int n = 1; n <= kCount; ++n) EXPECT_EQ(subjects[n - 1], "Message " + std::to_string(1000 + n));
  }
  TPimPOP again;
  Open(again);
  again.GetMessageCount();
  EXPECT_EQ(again.MessageCount(), 0);
  again.Quit();
}

// A refusal concerns that one message: the session goes on to its QUIT.
TEST_F(DovecotTest, DeleteOfAMissingMessageIsReportedAndTheSessionGoesOn) {
  TPimPOP pop;
  Open(pop);
  // SetUp emptied the mailbox, so no message 7 exists.
  pop.DeleteMsg(7);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, kPop3ErrorDelete);
  EXPECT_TRUE(pop.Connected());
  pop.Quit();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(pop.Connected());
}

// Servers that cannot be reached or never speak, next to the real one.
TEST_F(DovecotTest, UnreachableAndSilentServersFailInBoundedTime) {
  testing::SilentListener silent;
  std::string silent_port = std::to_string(silent.Port());
  std::string closed_port = std::to_string(testing::ClosedPort());

  struct Case {
    std::string host, port;
    int code;
  };
  // Each case fails at a later stage or for another reason: the port refuses, the name does not
  // resolve (.invalid is reserved for that), or the connection opens but no greeting comes.
  const Case cases[] = {
      {"127.0.0.1", closed_port, kSocketErrorRefused},
      {"host.that.does.not.exist.invalid", peer.port, kSocketErrorLookupFailed},
      {"127.0.0.1", silent_port, kPop3ErrorTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host + ":" + c.port);
    // Each case expects exactly one error, so those of the case before must go.
    errors.clear();
    TPimPOP pop;
    Prepare(pop, peer.password);
    // Must follow Prepare, which sets the real server's host and port.
    pop.Host = c.host;
    pop.Port = c.port;
    // Keeps the silent case at about a second, well inside the ten seconds allowed below.
    pop.ReplyTimeoutMs = 1000;
    auto start = std::chrono::steady_clock::now();
    pop.Connect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(pop.Failed());
    EXPECT_FALSE(pop.Connected());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, c.code);
  }
}

}  // namespace
}  // namespace tw
