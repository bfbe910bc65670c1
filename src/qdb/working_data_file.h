// WorkingDataFile: the open working data file of a database, the heap of
// stored bodies. Appends are gathered in memory and written in large pieces,
// since adding items is the hot path; reads and overwrites that touch the
// gathered tail write it out first, so every caller sees one consistent file.
// Owned by one TQDB; single-threaded.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_handle.h"

namespace tw {

class WorkingDataFile {
 public:
  // Opens an existing working data file for reading and writing.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_.IsOpen(); }
  // Writes out the gathered tail and closes; false when that failed.
  bool Close();
  // The length of the heap, gathered tail included.
  int64_t End() const { return end_; }
  // Appends `data` at the end; false (errno set) when a write failed.
  bool Append(const std::string& data);
  bool WriteAt(int64_t offset, const std::string& data);
  // Reads exactly `size` bytes at `offset`; false when they are not there.
  bool ReadAt(int64_t offset, char* data, size_t size);
  // Writes the gathered tail to the file.
  bool WriteOut();

 private:
  static constexpr size_t kGatherSize = 1 << 20;

  FileHandle file_;
  std::string tail_;        // bytes from written_end_ on, not yet in the file
  int64_t written_end_ = 0;  // where the file's own bytes end
  int64_t end_ = 0;
};

}  // namespace tw
