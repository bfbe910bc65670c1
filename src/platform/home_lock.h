// The lock a running Tidewing holds on its home folder: an advisory lock
// (flock) on the file "tidewing.lock" in the home. The program takes it at
// start-up, before it writes anything, and keeps it until it ends; the
// command-line tool takes it for the length of a command that writes. While
// one process holds it, another one knows that mailboxes of this home may be
// open in working copies that will be written back later, so it must not
// write them itself.
//
// The kernel drops the lock when the holder ends, however it ends, so a crash
// never leaves a stale lock behind. The descriptor is close-on-exec: a program
// started from Tidewing (a browser, a sound player) never inherits the lock.
#pragma once

#include <string>

namespace tw {

inline constexpr const char* kHomeLockFileName = "tidewing.lock";

class HomeLock {
 public:
  enum class Outcome {
    kTaken,          // this object holds the lock now
    kHeldElsewhere,  // another process (or another HomeLock) holds it
    kFailed,         // the lock file could not be opened or locked; see Error()
  };

  HomeLock() = default;
  ~HomeLock();
  HomeLock(HomeLock&& other) noexcept;
  HomeLock& operator=(HomeLock&& other) noexcept;
  HomeLock(const HomeLock&) = delete;
  HomeLock& operator=(const HomeLock&) = delete;

  // Tries once, without waiting. The home folder must exist; the lock file
  // is created (mode 0600) when missing and never removed, since removing it
  // would let two processes lock two different files.
  Outcome Take(const std::string& home_folder);
  bool Held() const { return fd_ >= 0; }
  void Release();
  // What went wrong in the last kFailed, with the file's path.
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string home_;  // the home folder locked, as CanonicalPath gives it
  std::string error_;
};

// The lock file of a home folder.
std::string HomeLockPath(const std::string& home_folder);

// Whether a HomeLock of this process holds `home_folder` now: only such a
// process may write the home's settings unasked.
bool HomeLockHeldHere(const std::string& home_folder);

}  // namespace tw
