// The seeds of a fuzz target's corpus folder, read for a test that replays
// them through the target's entry in every ordinary test run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace tw::testing {

// Name and bytes of every file in `folder`, by name.
inline std::vector<std::pair<std::string, std::string>> ReadFuzzSeeds(const std::string& folder) {
  std::vector<std::string> names = ListDirectory(folder);
  std::sort(names.begin(), names.end());
  std::vector<std::pair<std::string, std::string>> seeds;
  for (const std::string& name : names) {
    std::string bytes;
    if (ReadWholeFile(folder + "/" + name, bytes)) seeds.emplace_back(name, std::move(bytes));
  }
  return seeds;
}

inline const uint8_t* SeedData(const std::string& bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }

}  // namespace tw::testing
