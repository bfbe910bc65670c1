// A file layer for crash tests that can cut the power. It works on the real
// disk below one folder (the home of a test) and keeps a model of what a
// power cut would leave there: file data reaches it only through an fsync of
// that file, and a creation, removal or rename only through an fsync of its
// folder (or a sync of the whole file system). Nothing else is durable, as
// POSIX promises and as ext4 without its own guards behaves.
//
// A test arms a cut at the Nth sync or rename below the folder: that call and
// every later one fails with EIO, as if the machine had stopped there. Then
// `Restart` rewrites the folder to the durable state, so the test reopens the
// home as the program would after the power came back. Paths outside the
// folder are passed through, not counted and not modelled.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/posix_file_layer.h"

namespace tw {

class PowerCutFileLayer : public FileLayer {
 public:
  explicit PowerCutFileLayer(std::string root);

  // The power goes off on the `n`th sync or rename below the root, counted
  // from 1 since construction or the last restart; 0 never cuts.
  void CutPowerAt(int n) { cut_at_ = n; }
  bool PowerIsOff() const { return power_off_; }
  // Syncs and renames below the root since the last restart: the cut points
  // a run offers.
  int SyncsAndRenames() const { return static_cast<int>(operations_.size()); }
  // What the `n`th of them was, for messages ("rename a -> b").
  std::string Operation(int n) const;
  // Leaves below the root only what was durable, and turns the power on.
  void Restart();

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

  // For the open files this layer hands out.
  bool SyncOpenFile(OpenFile& file, ino_t inode, const std::string& path);
  bool Refused();

 private:
  // Files and folders of the model are named by a number of their own, not
  // by their inode: the kernel reuses the inode of a removed file, while the
  // durable state may still hold the removed one.
  using NodeId = uint64_t;

  bool Below(const std::string& path) const;
  // Counts a sync or rename below the root; false when the power is off or
  // goes off now.
  bool Counted(const std::string& operation);
  NodeId IdOf(ino_t inode);
  bool IdOfPath(const std::string& path, NodeId& id, bool& is_folder);
  void RecordFolder(const std::string& folder);
  void RecordTree(const std::string& folder);
  void Rebuild(const std::string& folder, NodeId id, std::set<NodeId>& building);

  std::string root_;
  PosixFileLayer disk_;
  int cut_at_ = 0;
  bool power_off_ = false;
  std::vector<std::string> operations_;

  std::map<ino_t, NodeId> live_ids_;
  NodeId next_id_ = 1;
  NodeId root_id_ = 0;
  // The durable state: each folder's entries, each file's data.
  std::map<NodeId, std::map<std::string, NodeId>> durable_folders_;
  std::map<NodeId, std::string> durable_data_;
};

}  // namespace tw
