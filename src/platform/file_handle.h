// FileHandle: a thin, owning wrapper over a file descriptor, for the
// database engine's working files: positioned reads and writes, section copies
// through the kernel's copy path, and fsync before a rename. Errors are
// reported by result (with errno set) so callers can pick their own exception
// and message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tw {

class FileHandle {
 public:
  // kCreate empties an existing file; kCreateNew fails (EEXIST) on one.
  enum class Mode { kRead, kReadWrite, kCreate, kCreateNew };

  FileHandle() = default;
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // Opens `path`; false (errno set) on failure. kCreate truncates.
  bool Open(const std::string& path, Mode mode);
  bool IsOpen() const { return fd_ >= 0; }
  // Closes; false when the final close reported an error.
  bool Close();

  // Size of the file, or -1.
  int64_t Size() const;
  // Reads up to `size` bytes at the current position; returns the count read
  // (less only at the end of the file), or -1 on error.
  int64_t Read(char* data, size_t size);
  // Reads up to `size` bytes at `offset` without moving the position.
  int64_t ReadAt(int64_t offset, char* data, size_t size) const;
  bool Write(const char* data, size_t size);
  bool WriteAt(int64_t offset, const char* data, size_t size);
  bool Seek(int64_t offset);
  int64_t Position() const;
  bool Sync();
  // Sets the permission bits exactly (not through the umask).
  bool SetPermissions(unsigned permissions);
  // Takes an advisory exclusive lock without waiting; false when another
  // open file holds one. The lock ends when the handle closes. The engine
  // holds it on every working file it uses, so that a clean-up of leftovers
  // can tell a file in use from one a crash left behind.
  bool TryLockExclusive();
  // Copies up to `length` bytes from this file's position to `target`'s,
  // through the kernel where it can; returns the count copied or -1.
  int64_t CopyTo(FileHandle& target, int64_t length);

 private:
  int fd_ = -1;
};

// True when the file exists and carries no write permission at all (the
// read-only attribute), or cannot be written by this process.
bool HasReadOnlyAttribute(const std::string& path);

}  // namespace tw
