#include "platform/home_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_system.h"

namespace tw {

std::string HomeLockPath(const std::string& home_folder) {
  return WithTrailingSlash(home_folder) + kHomeLockFileName;
}

HomeLock::~HomeLock() { Release(); }

HomeLock::HomeLock(HomeLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::move(other.error_)) {}

HomeLock& HomeLock::operator=(HomeLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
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
    int saved = errno;
    ::close(fd);
    if (saved == EWOULDBLOCK) return Outcome::kHeldElsewhere;
    errno = saved;
    error_ = path + ": " + LastSystemError();
    return Outcome::kFailed;
  }
  fd_ = fd;
  error_.clear();
  return Outcome::kTaken;
}

void HomeLock::Release() {
  if (fd_ < 0) return;
  // Closing the only descriptor of the open file releases the lock.
  ::close(fd_);
  fd_ = -1;
}

}  // namespace tw
