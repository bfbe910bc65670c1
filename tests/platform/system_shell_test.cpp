/*
 * Starts real programs and checks that their ends are collected, that the desktop opener gets its
 * target unchanged, and that the outcome of a start is reported. Child processes belong to the
 * whole test process, so a child left over by one test would disturb the checks of another.
 * Outcomes arrive through the installed event loop, which therefore has to run until the callback
 * has been called.
 */
#include "platform/system_shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/event_loop.h"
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
    // WNOWAIT keeps this check from reaping a child itself, which would hide the very fault it
    // looks for. Only ECHILD means that none is left; while children still run, the call returns
    // 0.
    if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(SystemShellTest, StartingAProgramLeavesOtherChildrenToTheirOwnWaiter) {
  pid_t other = ::fork();
  ASSERT_GE(other, 0);
  // _exit skips the exit handlers and stream buffers that the child copied from the test process.
  if (other == 0) ::_exit(7);
  // The child has to be waiting to be collected before the programs start, so that a wait for any
  // child at all would take its status.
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
  // The script records the argument count and then each argument, each followed by a bar. The
  // rename at the end keeps the loop below from reading a half-written record.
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

// An opener that fails (xdg-open without a program for the target) must be
// told apart from one that worked or is still busy with the program it started.
TEST(SystemShellTest, TheOutcomeOfAStartFollowsTheProgramsEnd) {
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    bool worked;
  } cases[] = {
      {"true", {}, true},
      {"false", {}, false},
      {"sh", {"-c", "exit 3"}, false},
      {"tidewing-no-such-program", {}, false},
      {"sleep", {"1"}, true},  // still running when patience ends
  };
  PlainEventLoop loop;
  InstallEventLoop(&loop);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    std::optional<bool> outcome;
    auto started = std::chrono::steady_clock::now();
    // The last argument is the patience: `sleep 1` outlives these 300 ms and is reported as having
    // worked.
    StartProgramThen(c.program, c.arguments, [&outcome](bool worked) { outcome = worked; }, 300);
    loop.RunUntil([&outcome] { return outcome.has_value(); });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, c.worked);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  }
  // The loop is a local object, so it must not stay installed after the test. The `sleep` may
  // still be running here, and it has to be reaped without this loop.
  InstallEventLoop(nullptr);
  EXPECT_TRUE(NoChildrenLeft());
}

}  // namespace
}  // namespace tw
