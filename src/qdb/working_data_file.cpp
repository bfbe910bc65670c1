/*
 * Joins the file on disk and a tail held in memory into one run of bytes. The tail begins at
 * `written_end_`, and `end_` counts both. Whatever touches the tail, other than an append, has to
 * call WriteOut first.
 */
#include "qdb/working_data_file.h"

#include <algorithm>

namespace tw {

bool WorkingDataFile::Open(const std::string& path) {
  if (!file_.Open(path, FileHandle::Mode::kReadWrite)) return false;
  file_.TryLockExclusive();  // marks the file as in use; see RemoveStaleWorkingFiles
  tail_.clear();
  written_end_ = file_.Size();
  end_ = written_end_;
  return written_end_ >= 0;
}

bool WorkingDataFile::Close() {
  if (!file_.IsOpen()) return true;
  // The result is kept so that the file is closed even when writing the tail failed.
  bool written = WriteOut();
  return file_.Close() && written;
}

bool WorkingDataFile::WriteOut() {
  if (tail_.empty()) return true;
  // A failed write keeps the tail and `written_end_`, so a later call tries the same bytes again.
  if (!file_.WriteAt(written_end_, tail_.data(), tail_.size())) return false;
  written_end_ += static_cast<int64_t>(tail_.size());
  tail_.clear();
  return true;
}

bool WorkingDataFile::Append(const std::string& data) {
  tail_ += data;
  end_ += static_cast<int64_t>(data.size());
  return tail_.size() < kGatherSize || WriteOut();
}

bool WorkingDataFile::WriteAt(int64_t offset, const std::string& data) {
  if (offset == end_) return Append(data);
  if (offset + static_cast<int64_t>(data.size()) > written_end_ && !WriteOut()) return false;
  if (!file_.WriteAt(offset, data.data(), data.size())) return false;
  written_end_ = std::max(written_end_, offset + static_cast<int64_t>(data.size()));
  end_ = std::max(end_, written_end_);
  return true;
}

bool WorkingDataFile::ReadAt(int64_t offset, char* data, size_t size) {
  // With 100 bytes in the file and 20 in the tail, reading 10 at 95 reaches 105, so the tail is
  // written out first.
  if (offset + static_cast<int64_t>(size) > written_end_ && !WriteOut()) return false;
  return file_.ReadAt(offset, data, size) == static_cast<int64_t>(size);
}

}  // namespace tw
