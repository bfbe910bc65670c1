/*
 * Wraps the POSIX calls on one file descriptor, with -1 standing for a closed handle. Reads and
 * writes loop until the whole request is done, since the kernel may handle only part of it, and
 * calls interrupted by a signal are repeated. Read, Write and CopyTo share the descriptor's
 * position and advance it; ReadAt and WriteAt take an explicit offset and leave it alone.
 */
#include "platform/file_handle.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace tw {

FileHandle::~FileHandle() { Close(); }

// The source is left at -1, so only one of the two handles closes the descriptor.
FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this check, moving a handle onto itself would close its own file.
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool FileHandle::Open(const std::string& path, Mode mode) {
  Close();
  int flags = O_CLOEXEC;
  if (mode == Mode::kRead) flags |= O_RDONLY;
  if (mode == Mode::kReadWrite) flags |= O_RDWR;
  // No O_TRUNC: truncating, even an empty file, makes ext4 push the whole
  // file to disk when it is closed (its guard for files replaced in place),
  // which for a working copy of hundreds of megabytes is pure waste. Only a
  // file that holds something is cut to nothing.
  if (mode == Mode::kCreate) flags |= O_RDWR | O_CREAT;
  if (mode == Mode::kCreateNew) flags |= O_RDWR | O_CREAT | O_EXCL;
  do {
    fd_ = ::open(path.c_str(), flags, 0600);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ >= 0 && mode == Mode::kCreate && Size() > 0 && ::ftruncate(fd_, 0) != 0) {
    Close();
    return false;
  }
  return fd_ >= 0;
}

bool FileHandle::Close() {
  // Closing a closed handle succeeds, so Open and the destructor can call this without checking
  // first.
  if (fd_ < 0) return true;
  int result = ::close(fd_);
  // The descriptor is forgotten even when close reports an error: Linux has already released the
  // number, and closing it again could hit a file opened since.
  fd_ = -1;
  return result == 0;
}

int64_t FileHandle::Size() const {
  struct stat status;
  if (fd_ < 0 || ::fstat(fd_, &status) != 0) return -1;
  return status.st_size;
}

int64_t FileHandle::Read(char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t got = ::read(fd_, data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    // End of file is not an error: asking for 100 bytes with 60 left returns 60.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

int64_t FileHandle::ReadAt(int64_t offset, char* data, size_t size) const {
  size_t done = 0;
  while (done < size) {
    // The offset moves on with `done`: if a read of 100 bytes at 500 yields 40, the next call asks
    // for 60 at 540.
    ssize_t got = ::pread(fd_, data + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

bool FileHandle::Write(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t put = ::write(fd_, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    // A write that accepts nothing counts as a failure; otherwise the loop could spin forever.
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

bool FileHandle::WriteAt(int64_t offset, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t put = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

bool FileHandle::Seek(int64_t offset) { return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == offset; }

int64_t FileHandle::Position() const { return ::lseek(fd_, 0, SEEK_CUR); }

bool FileHandle::Sync() { return ::fsync(fd_) == 0; }

bool FileHandle::SetPermissions(unsigned permissions) {
  return ::fchmod(fd_, static_cast<mode_t>(permissions)) == 0;
}

bool FileHandle::TryLockExclusive() {
  int result = 0;
  do {
    // LOCK_NB makes the call return at once when the lock is taken. The lock belongs to the open
    // file, so a second open of the same path conflicts even within one process.
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

int64_t FileHandle::CopyTo(FileHandle& target, int64_t length) {
  int64_t done = 0;
  while (done < length) {
    // The null offsets make the kernel use and advance both files' own positions, so the read and
    // write loop below can carry on where this one stopped. With 3 MiB to copy and a failure after
    // 1 MiB, it copies the remaining 2 MiB.
    ssize_t moved = ::copy_file_range(fd_, nullptr, target.fd_, nullptr, static_cast<size_t>(length - done), 0);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) break;  // not supported here: fall back to read and write
    if (moved == 0) return done;
    done += moved;
  }
  std::vector<char> buffer(1 << 20);
  while (done < length) {
    size_t wanted = static_cast<size_t>(std::min<int64_t>(length - done, static_cast<int64_t>(buffer.size())));
    int64_t got = Read(buffer.data(), wanted);
    if (got < 0) return -1;
    if (got == 0) break;
    if (!target.Write(buffer.data(), static_cast<size_t>(got))) return -1;
    done += got;
  }
  return done;
}

bool HasReadOnlyAttribute(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return false;
  // The mode bits are checked before access(), which would let root write even a file without
  // write bits: 0444 has none of the three, so it counts as read-only for everyone.
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0;
}

}  // namespace tw
