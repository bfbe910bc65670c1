// Replays every seed of the mbox reader's fuzz corpus through the fuzz
// entry, so the seeds run with every ordinary test run.
#include <gtest/gtest.h>

#include "read_mbox_entry.h"
#include "support/fuzz_seeds.h"

namespace tw {
namespace {

TEST(FuzzCorpusTest, EveryMboxSeedIsReadOrRefused) {
  auto seeds = testing::ReadFuzzSeeds(TIDEWING_MBOX_CORPUS);
  ASSERT_GE(seeds.size(), 8u);
  int read = 0, refused = 0;
  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(name);
    (FuzzReadMbox(testing::SeedData(bytes), bytes.size()) >= 0 ? read : refused)++;
  }
  // Both kinds are in the corpus; a count of one kind only would mean the
  // entry is not reading the seeds at all.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace tw
