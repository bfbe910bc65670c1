#include "platform/system_shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "support/temp_folder.h"

namespace tw {
namespace {

using testing::ReadTestFile;
using testing::TempFolder;

// Blocks until `pid` has ended, leaving its status to be collected.
void WaitUntilEnded(pid_t pid) {
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
}

// True once this process has no child left, not even an unreaped one.
bool NoChildrenLeft() {
  for (int i = 0; i < 500; ++i) {
    siginfo_t info{};
    if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(SystemShellTest, StartingAProgramLeavesOtherChildrenToTheirOwnWaiter) {
  pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) ::_exit(7);
  WaitUntilEnded(other);

  ASSERT_TRUE(StartProgram("true", {}));
  ASSERT_TRUE(StartProgram("true", {}));

  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other) << "the other child's status was taken";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(SystemShellTest, AStartedProgramIsReapedWhenItEnds) {
  ASSERT_TRUE(StartProgram("true", {}));
  EXPECT_TRUE(NoChildrenLeft());
}

TEST(SystemShellTest, AMissingProgramDoesNotStart) {
  EXPECT_FALSE(StartProgram("tidewing-no-such-program", {}));
  EXPECT_FALSE(StartProgram("", {}));
}

TEST(SystemShellTest, TheDesktopOpenerGetsTheTargetAsOneArgument) {
  TempFolder folder;
  std::string script = folder.File("opener");
  std::string record = folder.File("opened");
  testing::WriteTestFile(script, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " + record + ".part && mv " + record +
                                     ".part " + record + "\n");
  ASSERT_EQ(::chmod(script.c_str(), 0700), 0);
  std::string previous = SetDesktopOpener(script);
  EXPECT_EQ(previous, "xdg-open");
  EXPECT_TRUE(OpenWithDesktop("http://example.org/a b; rm -rf x"));
  SetDesktopOpener(previous);
  for (int i = 0; i < 500 && !FileExists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadTestFile(record), "1|http://example.org/a b; rm -rf x|");
}

}  // namespace
}  // namespace tw
