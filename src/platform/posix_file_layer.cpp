/*
 * Carries out file operations on the real disk by forwarding them to FileHandle and to the free
 * functions of file_system.h. Open turns the layer's mode into a handle mode, opens the handle,
 * sets the permissions if the mode creates, and moves the handle into a PosixOpenFile, which owns
 * it from then on. The layer itself keeps no state between calls.
 */
#include "platform/posix_file_layer.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/file_handle.h"
#include "platform/file_system.h"

namespace tw {
namespace {

class PosixOpenFile : public OpenFile {
 public:
  explicit PosixOpenFile(FileHandle handle) : handle_(std::move(handle)) {}

  int64_t Size() const override { return handle_.Size(); }
  int64_t Read(char* data, size_t size) override { return handle_.Read(data, size); }
  int64_t ReadAt(int64_t offset, char* data, size_t size) const override { return handle_.ReadAt(offset, data, size); }
  bool Write(const char* data, size_t size) override { return handle_.Write(data, size); }
  bool WriteAt(int64_t offset, const char* data, size_t size) override { return handle_.WriteAt(offset, data, size); }
  bool Seek(int64_t offset) override { return handle_.Seek(offset); }
  int64_t Position() const override { return handle_.Position(); }
  bool Sync() override { return handle_.Sync(); }
  bool TryLockExclusive() override { return handle_.TryLockExclusive(); }
  bool Close() override { return handle_.Close(); }

  // Between two files on disk the kernel copies without a trip through
  // this process.
  int64_t CopyTo(OpenFile& target, int64_t length) override {
    // Only a target of this same class has a handle to pass on. Another kind of OpenFile, such as
    // a wrapper around one, takes the base class's copy.
    if (auto* on_disk = dynamic_cast<PosixOpenFile*>(&target)) return handle_.CopyTo(on_disk->handle_, length);
    return OpenFile::CopyTo(target, length);
  }

 private:
  FileHandle handle_;
};

FileHandle::Mode HandleMode(FileLayer::OpenMode mode) {
  switch (mode) {
    case FileLayer::OpenMode::kRead: return FileHandle::Mode::kRead;
    case FileLayer::OpenMode::kReadWrite: return FileHandle::Mode::kReadWrite;
    case FileLayer::OpenMode::kCreate: return FileHandle::Mode::kCreate;
    case FileLayer::OpenMode::kCreateNew: return FileHandle::Mode::kCreateNew;
  }
  // Reached only by a value that is none of the enumerators; reading is the choice that creates
  // nothing.
  return FileHandle::Mode::kRead;
}

}  // namespace

// The "tw::" is needed: inside the method its own name hides the free function, so an unqualified
// call would call the method again without end. RenamePath and FsyncFile have names of their own
// and need no prefix.
bool PosixFileLayer::FileExists(const std::string& path) { return tw::FileExists(path); }
bool PosixFileLayer::DirectoryExists(const std::string& path) { return tw::DirectoryExists(path); }
int64_t PosixFileLayer::FileSize(const std::string& path) { return tw::FileSize(path); }
bool PosixFileLayer::IsReadOnly(const std::string& path) { return tw::IsReadOnly(path); }

int PosixFileLayer::PermissionsOf(const std::string& path) {
  struct stat status;
  // The mask drops the file type and keeps the permission, set-id and sticky bits: a regular file
  // with st_mode 0100600 gives 0600.
  return ::stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

bool PosixFileLayer::SetPermissions(const std::string& path, unsigned permissions) {
  return ::chmod(path.c_str(), static_cast<mode_t>(permissions)) == 0;
}

std::unique_ptr<OpenFile> PosixFileLayer::Open(const std::string& path, OpenMode mode, unsigned permissions) {
  FileHandle handle;
  if (!handle.Open(path, HandleMode(mode))) return nullptr;
  // `permissions` counts only for the two creating modes; opening for reading or read-write leaves
  // the file's mode alone. A file whose permissions cannot be set is not handed out.
  const bool creates = mode == OpenMode::kCreate || mode == OpenMode::kCreateNew;
  if (creates && !handle.SetPermissions(permissions)) return nullptr;
  return std::make_unique<PosixOpenFile>(std::move(handle));
}

bool PosixFileLayer::CreateDirectory(const std::string& path) { return tw::CreateDirectory(path); }
bool PosixFileLayer::RemoveFile(const std::string& path) { return tw::RemoveFile(path); }
bool PosixFileLayer::RemoveDirectory(const std::string& path) { return tw::RemoveDirectory(path); }
bool PosixFileLayer::Rename(const std::string& from, const std::string& to) { return RenamePath(from, to); }
std::vector<std::string> PosixFileLayer::ListDirectory(const std::string& folder) { return tw::ListDirectory(folder); }
bool PosixFileLayer::SyncFile(const std::string& path) { return FsyncFile(path); }
bool PosixFileLayer::SyncDirectory(const std::string& folder) { return FsyncDirectory(folder); }
bool PosixFileLayer::SyncFileSystemOf(const std::string& path) { return tw::SyncFileSystemOf(path); }

}  // namespace tw
