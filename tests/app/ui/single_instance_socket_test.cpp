// The local socket between two copies of the program, both ends in this
// process on the offscreen platform.
#include "app/ui/single_instance_socket.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/file_system.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using ::testing::ElementsAre;

class InstanceSocketTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureQtApplication(); }

  // Runs the event loop so the server can take in requests, for at most five seconds. Running out
  // of time is no failure here; the caller's check of received_ reports it.
  void WaitForRequests(size_t count) {
    QElapsedTimer waited;
    waited.start();
    while (received_.size() < count && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }

  // Leaves what a crashed copy leaves: a bound socket file nobody listens on.
  void LeaveStaleSocket() {
    // Closing a bound Unix socket does not remove its file, and that file makes a later bind to
    // the same path fail until it is deleted.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }

  // Must stay declared before path_, whose initialiser uses it.
  testing::TempFolder folder_;
  std::string path_ = folder_.File("tw.sock");
  std::vector<int> received_;
};

TEST_F(InstanceSocketTest, RequestsArriveInTheOrderSentAfterAStaleSocketIsReplaced) {
  LeaveStaleSocket();
  LocalSocketChannel nobody(path_, 300);
  EXPECT_FALSE(nobody.Connect()) << "a stale socket answers nobody";

  InstanceServer server(path_, [this](int request) { received_.push_back(request); });
  std::string error;
  ASSERT_TRUE(server.Listen(error)) << error;
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  // The mask 077 covers all group and other permission bits, so none of them may be set.
  EXPECT_EQ(info.st_mode & 077, 0u) << "the socket is for this user only";
  {
    // The channel is destroyed before the wait begins, so requests must arrive even though their
    // sender has already gone.
    LocalSocketChannel channel(path_);
    ASSERT_TRUE(channel.Connect());
    EXPECT_TRUE(channel.Send(kShowAndCheckMailRequest));
    EXPECT_TRUE(channel.Send(kNewMessageRequest));
  }
  WaitForRequests(2);
  EXPECT_THAT(received_, ElementsAre(kShowAndCheckMailRequest, kNewMessageRequest));
}

// Connecting to a missing path fails at once, so taking at least 300 ms shows that the channel
// keeps trying for its whole time limit. The upper bound leaves room for a slow machine.
TEST_F(InstanceSocketTest, ConnectGivesUpWhenNoCopyListens) {
  LocalSocketChannel channel(path_, 300);
  QElapsedTimer waited;
  waited.start();
  EXPECT_FALSE(channel.Connect());
  EXPECT_GE(waited.elapsed(), 300);
  EXPECT_LT(waited.elapsed(), 3000);
}

}  // namespace
}  // namespace tw
