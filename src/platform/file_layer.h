// The file layer: every file and folder operation the program makes, behind
// one interface. The program uses the layer over the real disk; a test puts a
// layer in between that records which writes reached the disk and can cut
// the power (power_cut_file_layer.h). Operations that are made of several
// steps (a durable whole-file write, a copy, a move) are written once on top
// of the primitives, so a layer in between sees every step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw {

// One open file: positioned reads and writes, fsync and an advisory lock.
// Errors are reported by result with errno set.
class OpenFile {
 public:
  virtual ~OpenFile() = default;

  // Size of the file, or -1.
  virtual int64_t Size() const = 0;
  // Reads up to `size` bytes at the current position; the count read (less
  // only at the end of the file), or -1 on error.
  virtual int64_t Read(char* data, size_t size) = 0;
  // Reads up to `size` bytes at `offset` without moving the position.
  virtual int64_t ReadAt(int64_t offset, char* data, size_t size) const = 0;
  virtual bool Write(const char* data, size_t size) = 0;
  virtual bool WriteAt(int64_t offset, const char* data, size_t size) = 0;
  virtual bool Seek(int64_t offset) = 0;
  virtual int64_t Position() const = 0;
  virtual bool Sync() = 0;
  // An exclusive advisory lock, without waiting; it ends when the file closes.
  virtual bool TryLockExclusive() = 0;
  // Closes; false when the final close reported an error.
  virtual bool Close() = 0;
  // Copies up to `length` bytes from this file's position to `target`'s;
  // the count copied, or -1.
  virtual int64_t CopyTo(OpenFile& target, int64_t length);
};

class FileLayer {
 public:
  enum class OpenMode {
    kRead,
    kReadWrite,
    kCreate,     // read and write; created when missing, emptied when present
    kCreateNew,  // read and write; fails (EEXIST) when the file exists
  };

  virtual ~FileLayer() = default;

  virtual bool FileExists(const std::string& path) = 0;
  virtual bool DirectoryExists(const std::string& path) = 0;
  // Size in bytes, or -1 when the file cannot be examined.
  virtual int64_t FileSize(const std::string& path) = 0;
  // True when the file exists and this process cannot write it.
  virtual bool IsReadOnly(const std::string& path) = 0;
  // The permission bits of an existing file or folder, or -1.
  virtual int PermissionsOf(const std::string& path) = 0;
  virtual bool SetPermissions(const std::string& path, unsigned permissions) = 0;

  // `permissions` apply to a file the call creates, exactly (not through the
  // umask). Null on failure, with errno set.
  virtual std::unique_ptr<OpenFile> Open(const std::string& path, OpenMode mode, unsigned permissions = 0600) = 0;
  // One directory level (0700); false when it could not be created.
  virtual bool CreateDirectory(const std::string& path) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  // Removes an empty directory.
  virtual bool RemoveDirectory(const std::string& path) = 0;
  // Renames a file or a folder, replacing a file at `to`. Fails with EXDEV
  // across file systems.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Names (not paths) of a folder's entries, sorted.
  virtual std::vector<std::string> ListDirectory(const std::string& folder) = 0;

  virtual bool SyncFile(const std::string& path) = 0;
  // Makes the folder's entries (creations, removals, renames) durable.
  virtual bool SyncDirectory(const std::string& folder) = 0;
  // Makes everything waiting for the file system that holds `path` durable.
  virtual bool SyncFileSystemOf(const std::string& path) = 0;
};

// The operations made of several steps, written once over any layer. Each
// keeps the contract its name has in file_system.h.
bool ReadWholeFile(FileLayer& layer, const std::string& path, std::string& contents);
bool WriteFileAtomically(FileLayer& layer, const std::string& path, const std::string& contents);
bool CopyFile(FileLayer& layer, const std::string& from, const std::string& to);
bool MoveFileReplacing(FileLayer& layer, const std::string& from, const std::string& to);
bool CreateDirectories(FileLayer& layer, const std::string& path);
bool RemoveTree(FileLayer& layer, const std::string& path);
// Creates an empty file with a unique name in `folder` whose name starts
// with `prefix`; its path, or "" on error.
std::string MakeTempFile(FileLayer& layer, const std::string& folder, const std::string& prefix);

}  // namespace tw
