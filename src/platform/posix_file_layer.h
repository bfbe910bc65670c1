// The file layer over the real disk: each operation is one system call (or
// the few that make it safe), through FileHandle and file_system.h.
#pragma once

#include "platform/file_layer.h"

namespace tw {

class PosixFileLayer : public FileLayer {
 public:
  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  int64_t FileSize(const std::string& path) override;
  bool IsReadOnly(const std::string& path) override;
  int PermissionsOf(const std::string& path) override;
  bool SetPermissions(const std::string& path, unsigned permissions) override;

  std::unique_ptr<OpenFile> Open(const std::string& path, OpenMode mode, unsigned permissions = 0600) override;
  bool CreateDirectory(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  bool RemoveDirectory(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  std::vector<std::string> ListDirectory(const std::string& folder) override;

  bool SyncFile(const std::string& path) override;
  bool SyncDirectory(const std::string& folder) override;
  bool SyncFileSystemOf(const std::string& path) override;
};

}  // namespace tw
