// The guard of the tool's writing commands. A running Tidewing holds the lock
// of its home folder and keeps its open mailboxes in working copies that it
// writes back when they close, so a change the tool made meanwhile would be
// overwritten. A writing command therefore takes the lock itself for its
// whole length, and refuses with its own exit code while the program (or
// another writing command) holds it. Reading commands never take it.
#pragma once

#include "app/locations.h"
#include "cli/cli_command.h"
#include "platform/file_system.h"
#include "platform/home_lock.h"
#include "store/crash_leftovers.h"

namespace tw::cli {

// The exit code of a writing command refused because the home is in use
// (EX_TEMPFAIL: try again once the program has closed).
inline constexpr int kHomeInUseExitCode = 75;

// Takes the lock of the command's home folder, clears what a killed run left
// there, and returns the lock held; throws
// CliError with kHomeInUseExitCode while another process holds it. A home
// folder that does not exist has no program running on it and is not made
// here: the returned lock is then empty. (Inline, so that the tests that
// build a command file on its own need nothing more.)
inline HomeLock LockHomeForWriting(const CliContext& context) {
  HomeLock lock;
  if (!DirectoryExists(context.home)) return lock;
  switch (lock.Take(context.home)) {
    case HomeLock::Outcome::kTaken:
      // What a killed program or command left, as the program's start does.
      ClearCrashLeftovers(LocationsForHome(context.home));
      break;
    case HomeLock::Outcome::kHeldElsewhere:
      throw CliError{"the home folder " + context.home +
                         " is in use by a running Tidewing (or another writing command): close it and try again",
                     kHomeInUseExitCode};
    case HomeLock::Outcome::kFailed:
      throw CliError{"cannot lock the home folder: " + lock.Error(), 1};
  }
  return lock;
}

}  // namespace tw::cli
