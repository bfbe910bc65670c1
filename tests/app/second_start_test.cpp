// The real program started twice on one home folder: the later start hands
// its request over and ends, and the running copy acts on it; a copy that
// was killed leaves a socket behind that the next start replaces.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/single_instance.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

extern char** environ;

namespace tw {
namespace {

class SecondStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDirectories(home_ + "/Mail"));
    ASSERT_TRUE(CreateDirectory(runtime_));
    ASSERT_EQ(::chmod(runtime_.c_str(), 0700), 0);
    IniFile options(home_ + "/TW35_Options.ini");
    options.WriteValues({{"Locations", "Mail", home_ + "/Mail/"}, {"Options", "StartInTray", "1"},
                         {"Options", "VerifyDefClient", "0"}});
    std::string error;
    socket_ = InstanceSocketPath(home_, error);
    ASSERT_FALSE(socket_.empty()) << error;
  }
  void TearDown() override {
    if (running_ > 0) Kill(running_);
  }

  pid_t Start(const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(TIDEWING_PROGRAM)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, TIDEWING_PROGRAM, nullptr, nullptr, argv.data(), environ), 0);
    return pid;
  }

  bool SocketExists() const {
    struct stat info {};
    return ::stat(socket_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
  }

  // True when a copy accepts connections on the socket. A killed copy's
  // socket file is still there but refuses them.
  bool SocketAnswers() const {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_.c_str());
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
  }

  // Starts the copy that keeps running; returns once it listens (and so holds
  // the home), so that a later start can never be the one that takes it.
  void StartRunningCopy() {
    running_ = Start({});
    bool listening = WaitFor([&] { return SocketAnswers(); });
    ASSERT_TRUE(listening) << "the first copy never listened on " << socket_;
  }

  // The exit status of a later start, or -1 when it does not end in time.
  int ExitOfLaterStart(const std::vector<std::string>& arguments) {
    pid_t pid = Start(arguments);
    int status = 0;
    for (int i = 0; i < 600; ++i) {
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Kill(pid);
    return -1;
  }

  template <typename Condition>
  static bool WaitFor(Condition condition) {
    for (int i = 0; i < 600; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  static void Kill(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }

  testing::TempFolder folder_;
  std::string home_ = folder_.File("home");
  std::string runtime_ = folder_.File("run");
  testing::ScopedEnvironment home_variable_{"TIDEWING_HOME", home_};
  testing::ScopedEnvironment runtime_variable_{"XDG_RUNTIME_DIR", runtime_};
  testing::ScopedEnvironment platform_{"QT_QPA_PLATFORM", "offscreen"};
  std::string socket_;
  pid_t running_ = -1;
};

TEST_F(SecondStartTest, LaterStartsHandOverAndEnd) {
  StartRunningCopy();
  EXPECT_EQ(ExitOfLaterStart({"-checkmail"}), 0);
  EXPECT_EQ(ExitOfLaterStart({}), 0);
  EXPECT_EQ(ExitOfLaterStart({"-newmail", "mailto:ann@example.org?subject=Hi"}), 0);
  // The running copy took the message and removed the exchange file.
  EXPECT_TRUE(WaitFor([&] { return !FileExists(home_ + "/TW35_TempInfo.ini"); }));
  EXPECT_EQ(::waitpid(running_, nullptr, WNOHANG), 0) << "the first copy still runs";
}

TEST_F(SecondStartTest, TheSocketOfAKilledCopyIsReplaced) {
  StartRunningCopy();
  Kill(running_);
  running_ = -1;
  ASSERT_TRUE(SocketExists()) << "a killed copy leaves its socket";
  StartRunningCopy();
  EXPECT_EQ(ExitOfLaterStart({"-checkmail"}), 0);
}

}  // namespace
}  // namespace tw
