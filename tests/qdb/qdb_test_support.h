// Shared helpers of the engine's tests: a fresh temporary folder per test
// (removed afterwards) and whole-file byte access, so tests can check and
// damage database files byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "qdb/working_files.h"

namespace tw::testing {

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string made = MakeTempFile("qdbtest");
    ASSERT_FALSE(made.empty());
    RemoveFile(made);
    ASSERT_TRUE(CreateDirectory(made));
    folder_ = made + "/";
    // TMPDIR points at a private folder, so a test can see that the
    // engine's working files stay beside the database and never go there.
    work_folder_ = folder_ + "work/";
    ASSERT_TRUE(CreateDirectory(work_folder_));
    const char* old = std::getenv("TMPDIR");
    saved_tmpdir_ = old ? old : "";
    ::setenv("TMPDIR", work_folder_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_tmpdir_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
    RemoveTree(folder_);
  }

  // The engine's working and transient files beside the test's databases,
  // in name order.
  std::vector<std::string> WorkingFiles() const {
    std::vector<std::string> names;
    for (const std::string& name : ListDirectory(folder_))
      if (IsWorkingFileName(name)) names.push_back(name);
    return names;
  }
  // Those, and anything at all in the temporary folder.
  size_t WorkingFileCount() const { return WorkingFiles().size() + ListDirectory(work_folder_).size(); }

  std::string PathOf(const std::string& name) const { return folder_ + name; }

  std::string folder_;
  std::string work_folder_;
  std::string saved_tmpdir_;
};

inline std::string ReadBytes(const std::string& path) {
  std::string contents;
  ReadWholeFile(path, contents);
  return contents;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(WriteFileAtomically(path, bytes));
}

inline std::string Int32Bytes(int64_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// A database file built by hand: unprotected, with the given sections.
inline std::string DatabaseBytes(const std::string& data, const std::string& index) {
  return std::string("QDB\0", 4) + Int32Bytes(static_cast<int64_t>(data.size())) + data + std::string("QIX\0", 4) +
         Int32Bytes(static_cast<int64_t>(index.size())) + index;
}

// One index entry as stored.
inline std::string EntryBytes(const std::string& key, int32_t offset, int32_t size, uint32_t flags) {
  return key + std::string(1, '\0') + Int32Bytes(offset) + Int32Bytes(size) + Int32Bytes(flags);
}

}  // namespace tw::testing
