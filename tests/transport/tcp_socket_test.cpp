// The TCP client socket: its events in order, the error codes the clients
// report, and waits that let the event loop run and end on time.
#include "platform/tcp_socket.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/event_loop.h"
#include "transport/scripted_server.h"

namespace tw {
namespace {

using testing::ScriptedConnection;
using testing::ScriptedServer;

// Records the socket's events as words.
void Record(TcpSocket& socket, std::vector<std::string>& events) {
  // The handlers hold `events` by reference and append in call order, so a test can compare the
  // whole vector with an expected sequence.
  socket.OnLookup = [&](TcpSocket&) { events.push_back("lookup"); };
  socket.OnConnecting = [&](TcpSocket&) { events.push_back("connecting"); };
  socket.OnConnected = [&](TcpSocket&) { events.push_back("connected"); };
  socket.OnDisconnected = [&](TcpSocket&) { events.push_back("disconnected"); };
  socket.OnError = [&](TcpSocket&, int code, const std::string&) { events.push_back("error " + std::to_string(code)); };
}

TEST(TcpSocketTest, ConnectsWritesReadsAndReportsTheClose) {
  // The script runs in the server's thread. ReadLine strips the line end, so it is put back here:
  // "hello\r\n" is read as "hello" and answered as "echo hello\r\n".
  ScriptedServer server([](ScriptedConnection& connection) {
    std::string line = connection.ReadLine();
    connection.Send("echo " + line + "\r\n");
    connection.Close();
  });
  TcpSocket socket;
  std::vector<std::string> events;
  Record(socket, events);
  // The flag marks the host as a numeric address; a "lookup" event is expected even so.
  ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), true));
  socket.Write("hello\r\n", 1000);
  std::string received;
  // One absolute deadline covers all the reads below, so many small reads cannot add up to more
  // time.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (received.find('\n') == std::string::npos) ASSERT_TRUE(socket.ReceiveSome(received, 1024, deadline));
  EXPECT_EQ(received, "echo hello\r\n");
  // The server has closed: the next read reports it and raises.
  try {
    // True means more bytes came, so keep reading; a false return leaves the loop and fails the
    // test, because the close must come as an exception.
    while (socket.ReceiveSome(received, 1024, deadline)) {
    }
    ADD_FAILURE() << "a closed connection must raise";
  } catch (const TcpSocketError& error) {
    EXPECT_EQ(error.Code(), ECONNRESET);
  }
  EXPECT_FALSE(socket.Connected());
  // Comparing the whole vector fixes the order, error before disconnect, and also fails on an
  // event reported twice.
  EXPECT_EQ(events, (std::vector<std::string>{"lookup", "connecting", "connected", "error " + std::to_string(ECONNRESET),
                                              "disconnected"}));
}

TEST(TcpSocketTest, FailuresCarryTheClientCodes) {
  struct Case {
    std::string host;
    int port;
    bool numeric;
    int code;
  };
  // The `.invalid` domain is reserved and never resolves, so the second lookup fails on any
  // network.
  const Case cases[] = {
      {"127.0.0.1", testing::ClosedPort(), true, kSocketErrorRefused},
      {"no-such-host.invalid", 110, false, kSocketErrorLookupFailed},
      {"not-a-number", 110, true, kSocketErrorLookupFailed},  // a name never looked up as an address
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    TcpSocket socket;
    std::vector<std::string> events;
    Record(socket, events);
    EXPECT_FALSE(socket.Connect(c.host, c.port, c.numeric));
    EXPECT_FALSE(socket.Connected());
    EXPECT_EQ(socket.LastErrorCode(), c.code);
    EXPECT_EQ(events.back(), "error " + std::to_string(c.code));
    // A connection that was never made must not be reported as lost.
    EXPECT_EQ(std::count(events.begin(), events.end(), "disconnected"), 0);
  }
}

TEST(TcpSocketTest, WaitingLetsTheEventLoopRunAndEndsOnTime) {
  testing::SilentListener silent;
  TcpSocket socket;
  ASSERT_TRUE(socket.Connect("127.0.0.1", silent.Port(), true));
  bool timer_ran = false;
  // Due well inside the 300 ms wait below, so it fires in time only if WaitForData runs the event
  // loop.
  CurrentEventLoop().SingleShot(20, [&] { timer_ran = true; });
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(socket.WaitForData(300));
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(timer_ran);
  // The lower bound leaves 50 ms for timer inaccuracy; the upper one leaves room for a slow
  // machine.
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_LT(waited, std::chrono::seconds(3));
}

}  // namespace
}  // namespace tw
