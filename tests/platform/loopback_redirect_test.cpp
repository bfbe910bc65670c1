// The sign-in's loopback listener with real sockets: the browser's side is
// played by a thread that connects to 127.0.0.1 and sends raw requests
// while the listener waits on the test's own thread, as it waits on the
// window's thread in the program.
#include "platform/loopback_redirect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/event_loop.h"

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;

// The caller owns the returned descriptor and must close it. The tests also use the -1 as proof
// that the listener has let go of its port.
int ConnectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends `request` and returns everything the listener answers before it
// closes the connection (at most five seconds).
std::string Exchange(int port, const std::string& request) {
  int fd = ConnectTo(port);
  // This text cannot match any status line, so a refused connection shows up as such in the
  // failing expectation.
  if (fd < 0) return "(refused)";
  (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  Clock::time_point give_up = Clock::now() + std::chrono::seconds(5);
  // Polling in slices of 100 ms brings the loop back to its deadline, so a listener that keeps the
  // connection open delays the test's join but cannot hang it.
  while (Clock::now() < give_up) {
    pollfd watched{fd, POLLIN, 0};
    if (::poll(&watched, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
    // Zero means the listener closed the connection and a negative count that the read failed;
    // either way what has arrived so far is the answer.
    if (count <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return answer;
}

// The target goes out as it stands, so a test that wants an escaped character writes the escape
// itself.
std::string Get(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

// The listener is bound before the test body runs, so a browser thread may connect before Wait is
// called: the connection stays queued in the socket until the wait takes it up.
class LoopbackRedirectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(listener_.Listen(error)) << error;
  }
  void TearDown() override {
    // Destroying a thread that is still joinable ends the whole process, so tests that do not join
    // their browser are joined here.
    if (browser_.joinable()) browser_.join();
  }
  // Every wait expects the state "the-state"; a request ends it as received only when it carries
  // exactly that.
  LoopbackRedirect Wait(LoopbackWaitLimits limits = {}, std::function<bool()> cancelled = {}) {
    return listener_.WaitForRedirect("the-state", limits, cancelled);
  }

  LoopbackRedirectListener listener_;
  std::thread browser_;
};

TEST_F(LoopbackRedirectTest, TheRedirectWithTheStateEndsTheWaitAndGetsThePage) {
  EXPECT_EQ(listener_.RedirectUri(), "http://127.0.0.1:" + std::to_string(listener_.Port()) + "/");
  EXPECT_GT(listener_.Port(), 0);
  std::string page;
  // The port is copied when the lambda is made, on the test's thread, so the browser thread does
  // not touch the listener object.
  browser_ = std::thread([&, port = listener_.Port()] {
    page = Exchange(port, Get("/?code=a%2Fb+c%3D&state=the-state&session_state=x"));
  });
  LoopbackRedirect result = Wait();
  // `page` is written by the browser thread, so it may be read only after this join.
  browser_.join();
  EXPECT_EQ(result.status, LoopbackRedirectStatus::kReceived);
  // %2F gives the slash, the plus a space and %3D the equals sign, so a%2Fb+c%3D reads as "a/b
  // c=".
  EXPECT_EQ(result.Parameter("code"), "a/b c=");
  EXPECT_EQ(result.Parameter("session_state"), "x");
  EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page;
  EXPECT_NE(page.find("Content-Type: text/plain"), std::string::npos);
  EXPECT_NE(page.find(kRedirectPageText), std::string::npos);
  // One-shot: nobody listens any more.
  EXPECT_EQ(ConnectTo(listener_.Port()), -1);
}

// kReceived says only that a redirect with the right state came, not that the sign-in worked: the
// caller has to look at the `error` parameter.
TEST_F(LoopbackRedirectTest, AnErrorRedirectEndsTheWaitToo) {
  browser_ = std::thread([port = listener_.Port()] {
    Exchange(port, Get("/?error=access_denied&error_description=The+user+said+no&state=the-state"));
  });
  LoopbackRedirect result = Wait();
  EXPECT_EQ(result.status, LoopbackRedirectStatus::kReceived);
  EXPECT_EQ(result.Parameter("error"), "access_denied");
  EXPECT_EQ(result.Parameter("error_description"), "The user said no");
}

TEST_F(LoopbackRedirectTest, AMissingForeignOrRepeatedStateIsRefused) {
  // In turn: no state, a foreign one, an empty one, the right one followed by a second, and the
  // right one with a zero byte at its end, which a comparison of C strings would take for a match.
  for (const char* query : {"?code=c", "?code=c&state=other", "?code=c&state=", "?code=c&state=the-state&state=x",
                            "?code=c&state=the-state%00"}) {
    // A wait that has ended leaves nothing listening, so each round listens anew. The first round
    // thereby calls Listen on a listener the fixture has already opened.
    SetUp();
    std::string page;
    browser_ = std::thread([&, port = listener_.Port()] { page = Exchange(port, Get(std::string("/") + query)); });
    LoopbackRedirect result = Wait();
    // Assigning a new thread to `browser_` while the old one is joinable would end the process, so
    // the join has to come in every round.
    browser_.join();
    EXPECT_EQ(result.status, LoopbackRedirectStatus::kWrongState) << query;
    EXPECT_NE(page.find("does not belong"), std::string::npos) << page;
  }
}

// Browsers ask for a favicon, open connections they never use, and anyone
// on this machine may send junk: none of it ends or blocks the wait.
TEST_F(LoopbackRedirectTest, OtherRequestsAreAnsweredWithoutEndingTheWait) {
  struct Case {
    std::string request;
    std::string status;
  };
  // The POST and the oversized request carry the right code and state, so only their method or
  // size can be what refuses them. The two 400 cases with valid HTTP have neither a code nor an
  // error.
  const std::vector<Case> cases = {
      {Get("/favicon.ico"), "404"},
      {Get("/?code=c&state=the-state").replace(0, 3, "POST"), "405"},
      {Get("/"), "400"},
      {Get("/?foo=bar"), "400"},
      {"\x16\x03\x01 not http at all\r\n\r\n", "400"},
      {"GET /?code=c&state=the-state HTTP/1.1\r\nX: " + std::string(20000, 'x') + "\r\n\r\n", "431"},
  };
  // Sized before the thread starts, so each answer is written into its own element and the vector
  // does not move meanwhile.
  std::vector<std::string> answers(cases.size());
  browser_ = std::thread([&, port = listener_.Port()] {
    // Connections that never send: more than the listener keeps open.
    std::vector<int> silent;
    for (int i = 0; i < 12; ++i) silent.push_back(ConnectTo(port));
    for (std::size_t i = 0; i < cases.size(); ++i) answers[i] = Exchange(port, cases[i].request);
    Exchange(port, Get("/?code=good&state=the-state"));
    // Closed only after the good redirect, so the silent connections are there during all the
    // other requests.
    for (int fd : silent) ::close(fd);
  });
  LoopbackRedirect result = Wait();
  browser_.join();
  EXPECT_EQ(result.status, LoopbackRedirectStatus::kReceived);
  EXPECT_EQ(result.Parameter("code"), "good");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // "HTTP/1.1 " has nine characters and the status three, so twelve are compared and the reason
    // phrase is left out.
    EXPECT_EQ(answers[i].substr(0, 12), "HTTP/1.1 " + cases[i].status) << cases[i].request.substr(0, 40);
  }
}

TEST_F(LoopbackRedirectTest, AConnectionThatNeverFinishesItsRequestIsDropped) {
  LoopbackWaitLimits limits;
  limits.request_read_milliseconds = 300;
  std::string answer;
  Clock::time_point dropped;
  browser_ = std::thread([&, port = listener_.Port()] {
    int fd = ConnectTo(port);
    (void)::send(fd, "GET /?code=", 11, MSG_NOSIGNAL);
    char byte;
    Clock::time_point sent = Clock::now();
    ssize_t count = ::recv(fd, &byte, 1, 0);  // returns when the listener closes
    dropped = Clock::now();
    EXPECT_EQ(count, 0);
    // The limit set above is 300 ms; the wide margin allows for a slow machine.
    EXPECT_LT(dropped - sent, std::chrono::seconds(3));
    ::close(fd);
    // The wait has to outlive the dropped connection, and this second, complete request is what
    // ends it.
    Exchange(port, Get("/?code=c&state=the-state"));
  });
  EXPECT_EQ(Wait(limits).status, LoopbackRedirectStatus::kReceived);
}

TEST_F(LoopbackRedirectTest, CancelIsAskedWhileTheEventLoopRuns) {
  bool cancel = false;
  // The timer can fire only if the wait runs the event loop, so a wait that merely blocked on its
  // sockets would never see `cancel` turn true.
  CurrentEventLoop().SingleShot(200, [&] { cancel = true; });
  Clock::time_point start = Clock::now();
  LoopbackRedirect result = Wait({}, [&] { return cancel; });
  EXPECT_EQ(result.status, LoopbackRedirectStatus::kCancelled);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(ConnectTo(listener_.Port()), -1);
}

TEST_F(LoopbackRedirectTest, TheWaitEndsAtItsTimeLimit) {
  LoopbackWaitLimits limits;
  limits.total_seconds = 1;
  Clock::time_point start = Clock::now();
  EXPECT_EQ(Wait(limits).status, LoopbackRedirectStatus::kTimedOut);
  // Nothing connects here: the lower bound shows that the wait does not give up early, the upper
  // one that it does give up.
  EXPECT_GE(Clock::now() - start, std::chrono::seconds(1));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
}

TEST(QueryTextTest, DecodesFormEncoding) {
  using Parameters = std::vector<std::pair<std::string, std::string>>;
  // Empty pieces between ampersands are dropped, a name without an equals sign gets an empty
  // value, and only the first equals sign splits. Broken escapes stay as written, and the plus
  // made from %2B is not turned into a space in its turn.
  const std::pair<std::string, Parameters> cases[] = {
      {"", {}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"a=x+y%20z%2B", {{"a", "x y z+"}}},
      {"&&a&b=", {{"a", ""}, {"b", ""}}},
      {"a=%zz%4", {{"a", "%zz%4"}}},
      {"a=b=c", {{"a", "b=c"}}},
  };
  for (const auto& [query, parameters] : cases) EXPECT_EQ(ParseQueryText(query), parameters) << query;
}

}  // namespace
}  // namespace tw
