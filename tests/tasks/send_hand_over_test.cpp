// The real program running on a home folder takes `tidewing-cli send` from a
// later start and sends the unsent messages through its own send window.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app/single_instance.h"
#include "support/scoped_environment.h"
#include "tasks/send_fixture.h"
#include "transport/scripted_server.h"

// Checks the hand-over between real processes rather than inside the test. The test fills a
// temporary home, starts the program, waits until its socket takes a connection, runs the tool,
// and then judges the result by the mailbox files and what the scripted server received. The
// program learns of that home through the environment passed to it at the spawn, so the variables
// must be set before then.
extern char** environ;

namespace tw {
namespace {

using testing::ScriptedServer;
using Keys = std::vector<std::string>;

// Tries the condition before each pause of 100 ms, so 60 seconds means 600 tries, plus whatever
// time the condition itself takes.
template <typename Condition>
bool WaitFor(Condition condition, int seconds = 60) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

class SendHandOverTest : public testing::SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    ASSERT_TRUE(CreateDirectory(runtime_));
    ASSERT_EQ(::chmod(runtime_.c_str(), 0700), 0);
    IniFile(AppLocations().options_file).WriteValues({{"Options", "VerifyDefClient", "0"}});
  }
  void TearDown() override {
    // Still -1 when nothing was started, and kill with -1 would signal every process the user may
    // signal. Waiting after the kill makes sure the program is gone before its home is cleared.
    if (program_ > 0) {
      ::kill(program_, SIGKILL);
      ::waitpid(program_, nullptr, 0);
    }
    SendFixture::TearDown();
  }

  // True when the running program takes connections on its socket.
  bool ProgramListens() const {
    std::string error;
    std::string path = InstanceSocketPath(home_.Path(), error);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed address supplies the
    // terminator.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // Connecting proves more than finding the socket file, which can exist with nobody listening.
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
  }

  int Cli(const std::string& arguments) {
    std::string command = std::string(TIDEWING_CLI) + " --home '" + home_.Path() + "' " + arguments + " >/dev/null";
    // system returns a wait status, not the exit code: on Linux an exit with 3 arrives as 768 and
    // is unpacked to 3. Anything but a normal exit gives -1.
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string runtime_ = home_.File("run");
  testing::ScopedEnvironment home_variable_{"TIDEWING_HOME", home_.Path()};
  // Takes its value from runtime_, which therefore has to be declared above it.
  testing::ScopedEnvironment runtime_variable_{"XDG_RUNTIME_DIR", runtime_};
  testing::ScopedEnvironment platform_{"QT_QPA_PLATFORM", "offscreen"};
  pid_t program_ = -1;
};

TEST_F(SendHandOverTest, TheRunningProgramSendsWhatTheToolHandsOver) {
  ScriptedServer server(testing::WillingSmtpServer());
  AddAccount("Work", server.Port());
  Queue({{"TW35Msg_1", Outgoing("Work", "bob@example.org", "handed over")}});
  char* argv[] = {const_cast<char*>(TIDEWING_PROGRAM), nullptr};
  ASSERT_EQ(::posix_spawn(&program_, TIDEWING_PROGRAM, nullptr, nullptr, argv, environ), 0);
  ASSERT_TRUE(WaitFor([&] { return ProgramListens(); })) << "the program never listened";

  EXPECT_EQ(Cli("send"), 0);
  // Sent Items is written first, then Unsent.
  EXPECT_TRUE(WaitFor([&] { return KeysInFile(sent_items_) == Keys{"TW35Msg_1"} && KeysInFile(unsent_).empty(); }));
  std::vector<std::string> lines = server.ReceivedLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "RCPT TO:<bob@example.org>"), 1);
  // With WNOHANG, 0 means the child has not ended; its process id would mean that it had.
  EXPECT_EQ(::waitpid(program_, nullptr, WNOHANG), 0) << "the program still runs";
}

}  // namespace
}  // namespace tw
