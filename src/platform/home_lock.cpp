/*
 * Takes an exclusive flock on a lock file in the home folder without waiting, and keeps a
 * process-wide list of the homes locked this way. Take opens, locks, and only then fills the
 * object and adds the canonical path to the list; Release undoes both, and the destructor and move
 * assignment go through it. HomeLockHeldHere reads only that list, not the lock file.
 */
#include "platform/home_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/runtime_folder.h"

namespace tw {
namespace {

// The homes this process holds, one entry per lock.
std::vector<std::string>& HeldHomes() {
  static std::vector<std::string> homes;
  return homes;
}

}  // namespace

std::string HomeLockPath(const std::string& home_folder) {
  return WithTrailingSlash(home_folder) + kHomeLockFileName;
}

HomeLock::~HomeLock() { Release(); }

// The source is left with -1, so its destructor neither closes the descriptor nor removes the list
// entry, which now stands for this object.
HomeLock::HomeLock(HomeLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), home_(std::move(other.home_)), error_(std::move(other.error_)) {}

HomeLock& HomeLock::operator=(HomeLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    home_ = std::move(other.home_);
    error_ = std::move(other.error_);
  }
  return *this;
}

HomeLock::Outcome HomeLock::Take(const std::string& home_folder) {
  if (Held()) return Outcome::kTaken;
  std::string path = HomeLockPath(home_folder);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = path + ": " + LastSystemError();
    return Outcome::kFailed;
  }
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    // close() may change errno, so the value from flock is kept for the test and the message
    // below.
    int saved = errno;
    ::close(fd);
    if (saved == EWOULDBLOCK) return Outcome::kHeldElsewhere;
    errno = saved;
    error_ = path + ": " + LastSystemError();
    return Outcome::kFailed;
  }
  fd_ = fd;
  home_ = CanonicalPath(home_folder);
  HeldHomes().push_back(home_);
  error_.clear();
  return Outcome::kTaken;
}

void HomeLock::Release() {
  if (fd_ < 0) return;
  // Closing the only descriptor of the open file releases the lock.
  ::close(fd_);
  fd_ = -1;
  std::vector<std::string>& held = HeldHomes();
  auto entry = std::find(held.begin(), held.end(), home_);
  if (entry != held.end()) held.erase(entry);
}

bool HomeLockHeldHere(const std::string& home_folder) {
  const std::vector<std::string>& held = HeldHomes();
  // The list holds canonical paths, so the argument must take the same form before comparing.
  return std::find(held.begin(), held.end(), CanonicalPath(home_folder)) != held.end();
}

}  // namespace tw
