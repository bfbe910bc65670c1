// A temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/file_system.h"

namespace tw::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = tw::TempFolder() + "tidewing-test-XXXXXX";
    char* made = ::mkdtemp(pattern.data());
    path_ = made ? std::string(made) : std::string();
  }
  ~TempFolder() {
    if (!path_.empty()) tw::RemoveTree(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Writes a file whole; for fixtures.
inline void WriteTestFile(const std::string& path, const std::string& contents) {
  tw::WriteFileAtomically(path, contents);
}

inline std::string ReadTestFile(const std::string& path) {
  std::string contents;
  tw::ReadWholeFile(path, contents);
  return contents;
}

}  // namespace tw::testing
