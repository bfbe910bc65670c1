/*
 * Checks that one holder at a time can lock a home folder, within a process and between processes,
 * and that the lock ends with a release or the holder's death. The fixture gives each test its own
 * folder and can fork a holder, which reports through a pipe once it has tried the lock.
 */
#include "platform/home_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/system_shell.h"
#include "support/temp_folder.h"

namespace tw {
namespace {

using Outcome = HomeLock::Outcome;

class HomeLockTest : public ::testing::Test {
 protected:
  // Starts a process that takes the lock and keeps it until it is killed;
  // returns once the lock is held.
  pid_t HoldInAnotherProcess() {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      HomeLock lock;
      char outcome = lock.Take(home_.Path()) == Outcome::kTaken ? 'y' : 'n';
      (void)!::write(ready[1], &outcome, 1);
      // The child must never return, or it would run the rest of the test a second time.
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char outcome = 0;
    // Blocks until the child has tried the lock; with the parent's write end closed, a child that
    // died gives end of file instead of a hang.
    EXPECT_EQ(::read(ready[0], &outcome, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(outcome, 'y');
    return pid;
  }

  testing::TempFolder home_;
};

TEST_F(HomeLockTest, OneHolderAtATimeAndTheNextAfterRelease) {
  HomeLock first, second;
  ASSERT_EQ(first.Take(home_.Path()), Outcome::kTaken);
  EXPECT_TRUE(first.Held());
  EXPECT_EQ(second.Take(home_.Path()), Outcome::kHeldElsewhere);
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_EQ(second.Take(home_.Path()), Outcome::kTaken);
}

TEST_F(HomeLockTest, TheLockFileIsPrivateAndStays) {
  {
    HomeLock lock;
    ASSERT_EQ(lock.Take(home_.Path()), Outcome::kTaken);
  }
  struct stat info {};
  ASSERT_EQ(::stat(HomeLockPath(home_.Path()).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(HomeLockTest, AnotherProcessHoldsItUntilItDies) {
  pid_t holder = HoldInAnotherProcess();
  HomeLock lock;
  EXPECT_EQ(lock.Take(home_.Path()), Outcome::kHeldElsewhere);
  // A crash leaves nothing behind: the kernel drops the lock with the process.
  ::kill(holder, SIGKILL);
  // kill can return before the process is gone; waiting ensures that its descriptors, and the lock
  // with them, are closed.
  ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
  EXPECT_EQ(lock.Take(home_.Path()), Outcome::kTaken);
}

TEST_F(HomeLockTest, AProgramStartedWhileHoldingItDoesNotInheritIt) {
  HomeLock lock;
  ASSERT_EQ(lock.Take(home_.Path()), Outcome::kTaken);
  // sleep outlives the release below, so a lock descriptor passed on to it would keep the lock
  // held.
  ASSERT_TRUE(StartProgram("sleep", {"3"}));
  lock.Release();
  HomeLock again;
  EXPECT_EQ(again.Take(home_.Path()), Outcome::kTaken);
}

TEST_F(HomeLockTest, AMissingHomeFailsWithThePath) {
  HomeLock lock;
  std::string missing = home_.File("no-such-folder");
  EXPECT_EQ(lock.Take(missing), Outcome::kFailed);
  EXPECT_NE(lock.Error().find(missing), std::string::npos) << lock.Error();
  EXPECT_FALSE(FileExists(missing));
}

}  // namespace
}  // namespace tw
