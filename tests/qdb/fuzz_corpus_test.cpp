// Replays every seed of the fuzz corpus through the fuzzing entry, so the
// files that once found faults keep being opened by every test run.
#include <gtest/gtest.h>

#include "open_database_entry.h"
#include "platform/file_system.h"

namespace tw {
namespace {

TEST(FuzzCorpusTest, EverySeedOpensOrIsRefusedCleanly) {
  const std::string folder = QDB_CORPUS_DIR;
  std::vector<std::string> seeds = ListDirectory(folder);
  ASSERT_FALSE(seeds.empty());
  int opened = 0;
  int refused = 0;
  for (const std::string& seed : seeds) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(folder + "/" + seed, bytes)) << seed;
    if (OpenDatabaseFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) >= 0)
      ++opened;
    else
      ++refused;
  }
  // The corpus holds both sound and damaged files; each kind must still be
  // told apart, or the entry is not reading the seed at all.
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace tw
