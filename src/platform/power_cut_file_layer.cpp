/*
 * Runs file operations on the real disk while maps in memory record what has become durable.
 * live_ids_ turns an inode into a number, and that number leads to a folder's entries in
 * durable_folders_ or a file's bytes in durable_data_. Writes, creations and removals change the
 * disk but not the durable maps; the sync methods copy the present state into them. Syncs and
 * renames pass through Counted, which may turn the power off before the disk is touched. Restart
 * empties the root, writes the durable maps back to it and starts a new record from the result.
 */
#include "platform/power_cut_file_layer.h"

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <utility>

#include "platform/file_system.h"

namespace tw {
namespace {

// lstat does not follow links, so a symbolic link shows up as itself and IdOfPath leaves it out of
// the model.
bool StatusOf(const std::string& path, struct stat& status) { return ::lstat(path.c_str(), &status) == 0; }

// An open file of the layer: refused once the power is off; its fsync makes
// its data durable in the layer's model.
class PowerCutOpenFile : public OpenFile {
 public:
  // The inode is taken at opening, so a sync after a rename still reaches the right file's data.
  // The layer is held by reference and must outlive its open files.
  PowerCutOpenFile(PowerCutFileLayer& layer, std::unique_ptr<OpenFile> file, ino_t inode, std::string path)
      : layer_(layer), file_(std::move(file)), inode_(inode), path_(std::move(path)) {}

  // The const methods cannot call Refused, which is not const; they ask PowerIsOff and let Failed
  // set the same EIO.
  int64_t Size() const override { return layer_.PowerIsOff() ? Failed() : file_->Size(); }
  int64_t Read(char* data, size_t size) override { return layer_.Refused() ? -1 : file_->Read(data, size); }
  int64_t ReadAt(int64_t offset, char* data, size_t size) const override {
    return layer_.PowerIsOff() ? Failed() : file_->ReadAt(offset, data, size);
  }
  bool Write(const char* data, size_t size) override { return !layer_.Refused() && file_->Write(data, size); }
  bool WriteAt(int64_t offset, const char* data, size_t size) override {
    return !layer_.Refused() && file_->WriteAt(offset, data, size);
  }
  bool Seek(int64_t offset) override { return !layer_.Refused() && file_->Seek(offset); }
  int64_t Position() const override { return layer_.PowerIsOff() ? Failed() : file_->Position(); }
  bool Sync() override { return layer_.SyncOpenFile(*file_, inode_, path_); }
  bool TryLockExclusive() override { return !layer_.Refused() && file_->TryLockExclusive(); }
  // The real file is closed first, even with the power off, so that no descriptor stays open; only
  // the result then says failure.
  bool Close() override { return file_->Close() && !layer_.Refused(); }

 private:
  static int64_t Failed() {
    errno = EIO;
    return -1;
  }

  PowerCutFileLayer& layer_;
  std::unique_ptr<OpenFile> file_;
  ino_t inode_;
  std::string path_;
};

}  // namespace

// At this first Restart root_id_ is still 0, so nothing is rewritten: what the folder already
// holds is taken as durable.
PowerCutFileLayer::PowerCutFileLayer(std::string root) : root_(WithoutTrailingSlash(ExpandPath(root))) { Restart(); }

std::string PowerCutFileLayer::Operation(int n) const {
  return n >= 1 && n <= SyncsAndRenames() ? operations_[static_cast<size_t>(n - 1)] : "";
}

bool PowerCutFileLayer::Below(const std::string& path) const {
  const std::string absolute = WithoutTrailingSlash(ExpandPath(path));
  // The added slash keeps neighbours out: with the root /tmp/home, /tmp/home/a is below it but
  // /tmp/home2 is not.
  return absolute == root_ || absolute.rfind(root_ + "/", 0) == 0;
}

bool PowerCutFileLayer::Refused() {
  if (!power_off_) return false;
  errno = EIO;
  return true;
}

bool PowerCutFileLayer::Counted(const std::string& operation) {
  if (Refused()) return false;
  // Recorded before the comparison, so Operation can name the call that was cut. With cut_at_ 2,
  // the first call makes the count 1 and goes ahead; the second makes it 2, turns the power off
  // and returns false before its caller touches the disk. The count is at least 1 here, so 0 never
  // matches.
  operations_.push_back(operation);
  if (SyncsAndRenames() == cut_at_) power_off_ = true;
  return !Refused();
}

PowerCutFileLayer::NodeId PowerCutFileLayer::IdOf(ino_t inode) {
  // An inode seen before keeps its number; a new one, or one erased from live_ids_ on removal,
  // gets the next.
  auto [entry, added] = live_ids_.try_emplace(inode, next_id_);
  if (added) ++next_id_;
  return entry->second;
}

bool PowerCutFileLayer::IdOfPath(const std::string& path, NodeId& id, bool& is_folder) {
  struct stat status;
  if (!StatusOf(path, status) || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))) return false;
  id = IdOf(status.st_ino);
  is_folder = S_ISDIR(status.st_mode);
  return true;
}

void PowerCutFileLayer::RecordFolder(const std::string& folder) {
  NodeId id = 0;
  bool is_folder = false;
  if (!IdOfPath(folder, id, is_folder) || !is_folder) return;
  std::map<std::string, NodeId> entries;
  for (const std::string& name : disk_.ListDirectory(folder)) {
    NodeId child = 0;
    bool child_is_folder = false;
    if (!IdOfPath(folder + "/" + name, child, child_is_folder)) continue;
    entries[name] = child;
    // A new entry whose own contents were never synced comes back empty.
    if (child_is_folder) durable_folders_.try_emplace(child);
    else durable_data_.try_emplace(child);
  }
  // Replaces the whole listing: names that are gone since the last sync drop out here, which is
  // how a removal or the old name of a rename becomes durable.
  durable_folders_[id] = std::move(entries);
}

// Takes everything below `folder` as durable, contents included, whereas RecordFolder takes the
// names alone. This fits a restart and a sync of the whole file system.
void PowerCutFileLayer::RecordTree(const std::string& folder) {
  RecordFolder(folder);
  for (const std::string& name : disk_.ListDirectory(folder)) {
    const std::string path = folder + "/" + name;
    NodeId id = 0;
    bool is_folder = false;
    if (!IdOfPath(path, id, is_folder)) continue;
    if (is_folder) RecordTree(path);
    else ReadWholeFile(disk_, path, durable_data_[id]);
  }
}

void PowerCutFileLayer::Rebuild(const std::string& folder, NodeId id, std::set<NodeId>& building) {
  // A model made of renames synced in different orders may name a folder
  // inside itself; it is built once.
  if (!building.insert(id).second) return;
  for (const auto& [name, child] : durable_folders_[id]) {
    const std::string path = folder + "/" + name;
    if (durable_folders_.count(child)) {
      disk_.CreateDirectory(path);
      Rebuild(path, child, building);
      continue;
    }
    // Permissions are not in the model: a rebuilt file gets Open's default of 0600.
    std::unique_ptr<OpenFile> file = disk_.Open(path, OpenMode::kCreate);
    const std::string& data = durable_data_[child];
    if (file) file->Write(data.data(), data.size());
  }
  // Only folders on the current path count as being built. A folder moved from a to b with only b
  // synced is still listed in a as well, and is built in both places.
  building.erase(id);
}

void PowerCutFileLayer::Restart() {
  if (root_id_ != 0) {
    // Works through disk_, not through this layer's own methods, which would refuse while the
    // power is off and count their calls.
    for (const std::string& name : disk_.ListDirectory(root_)) RemoveTree(disk_, root_ + "/" + name);
    std::set<NodeId> building;
    Rebuild(root_, root_id_, building);
  }
  power_off_ = false;
  cut_at_ = 0;
  operations_.clear();
  // Rebuilt files have new inodes, so the old numbers and maps are dropped, but only after Rebuild
  // has used them. next_id_ runs on, so no number is given twice.
  live_ids_.clear();
  durable_folders_.clear();
  durable_data_.clear();
  bool is_folder = false;
  IdOfPath(root_, root_id_, is_folder);
  RecordTree(root_);
}

bool PowerCutFileLayer::FileExists(const std::string& path) {
  // Below comes first, so a path outside the root is neither refused nor has errno set for it.
  return Below(path) && Refused() ? false : disk_.FileExists(path);
}

bool PowerCutFileLayer::DirectoryExists(const std::string& path) {
  return Below(path) && Refused() ? false : disk_.DirectoryExists(path);
}

int64_t PowerCutFileLayer::FileSize(const std::string& path) {
  return Below(path) && Refused() ? -1 : disk_.FileSize(path);
}

bool PowerCutFileLayer::IsReadOnly(const std::string& path) {
  return Below(path) && Refused() ? false : disk_.IsReadOnly(path);
}

int PowerCutFileLayer::PermissionsOf(const std::string& path) {
  return Below(path) && Refused() ? -1 : disk_.PermissionsOf(path);
}

bool PowerCutFileLayer::SetPermissions(const std::string& path, unsigned permissions) {
  return !(Below(path) && Refused()) && disk_.SetPermissions(path, permissions);
}

std::unique_ptr<OpenFile> PowerCutFileLayer::Open(const std::string& path, OpenMode mode, unsigned permissions) {
  if (!Below(path)) return disk_.Open(path, mode, permissions);
  if (Refused()) return nullptr;
  std::unique_ptr<OpenFile> file = disk_.Open(path, mode, permissions);
  struct stat status;
  // A new file gets no durable entry here; its name waits for a sync of its folder, its data for
  // its own.
  if (!file || !StatusOf(path, status)) return nullptr;
  return std::make_unique<PowerCutOpenFile>(*this, std::move(file), status.st_ino, path);
}

bool PowerCutFileLayer::CreateDirectory(const std::string& path) {
  return !(Below(path) && Refused()) && disk_.CreateDirectory(path);
}

bool PowerCutFileLayer::RemoveFile(const std::string& path) {
  if (!Below(path)) return disk_.RemoveFile(path);
  struct stat status;
  // Looked up before the removal, as the path has no inode to ask for afterwards.
  const bool known = StatusOf(path, status);
  if (Refused() || !disk_.RemoveFile(path)) return false;
  // With its last name gone, the inode may be given to a new file, which must not inherit this
  // number: the durable maps may still hold the old file under it. While another hard link
  // remains, the file lives on and keeps its number.
  if (known && status.st_nlink <= 1) live_ids_.erase(status.st_ino);
  return true;
}

bool PowerCutFileLayer::RemoveDirectory(const std::string& path) {
  if (!Below(path)) return disk_.RemoveDirectory(path);
  struct stat status;
  const bool known = StatusOf(path, status);
  if (Refused() || !disk_.RemoveDirectory(path)) return false;
  if (known) live_ids_.erase(status.st_ino);
  return true;
}

bool PowerCutFileLayer::Rename(const std::string& from, const std::string& to) {
  if (!Below(from) && !Below(to)) return disk_.Rename(from, to);
  // One end below the root is enough to count.
  if (!Counted("rename " + from + " -> " + to)) return false;
  struct stat replaced;
  const bool replaces = StatusOf(to, replaced);
  if (!disk_.Rename(from, to)) return false;
  // The replaced file gives up its number, while the moved one keeps its own, so data synced under
  // the old name follows it. Until the folder is synced, its durable entries still lead `to` to
  // the replaced file, and a restart brings that one back.
  if (replaces) live_ids_.erase(replaced.st_ino);
  return true;
}

std::vector<std::string> PowerCutFileLayer::ListDirectory(const std::string& folder) {
  if (Below(folder) && Refused()) return {};
  return disk_.ListDirectory(folder);
}

bool PowerCutFileLayer::SyncFile(const std::string& path) {
  if (!Below(path)) return disk_.SyncFile(path);
  if (!Counted("sync " + path) || !disk_.SyncFile(path)) return false;
  NodeId id = 0;
  bool is_folder = false;
  if (!IdOfPath(path, id, is_folder)) return true;
  if (is_folder) RecordFolder(path);
  else ReadWholeFile(disk_, path, durable_data_[id]);
  return true;
}

bool PowerCutFileLayer::SyncOpenFile(OpenFile& file, ino_t inode, const std::string& path) {
  if (!Below(path)) return file.Sync();
  if (!Counted("sync " + path) || !file.Sync()) return false;
  const int64_t size = file.Size();
  std::string data(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  // Read through the open file rather than by path, since the path may name another file by now. A
  // short read fails the sync and leaves the durable data as it was.
  if (size < 0 || file.ReadAt(0, data.data(), data.size()) != size) return false;
  durable_data_[IdOf(inode)] = std::move(data);
  return true;
}

bool PowerCutFileLayer::SyncDirectory(const std::string& folder) {
  if (!Below(folder)) return disk_.SyncDirectory(folder);
  if (!Counted("sync folder " + folder) || !disk_.SyncDirectory(folder)) return false;
  RecordFolder(WithoutTrailingSlash(folder));
  return true;
}

bool PowerCutFileLayer::SyncFileSystemOf(const std::string& path) {
  struct stat target, home;
  // Syncing a file system covers all of it, so even a path outside the root makes the root durable
  // if both are on the same device.
  const bool same_disk = StatusOf(path, target) && StatusOf(root_, home) && target.st_dev == home.st_dev;
  if (!same_disk) return disk_.SyncFileSystemOf(path);
  if (!Counted("sync file system") || !disk_.SyncFileSystemOf(path)) return false;
  RecordTree(root_);
  return true;
}

}  // namespace tw
