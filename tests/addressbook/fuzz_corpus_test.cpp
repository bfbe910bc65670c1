// Replays every seed of the vCard reader's fuzz corpus through the fuzz
// entry, so the seeds run with every ordinary test run.
#include <gtest/gtest.h>

#include "read_vcards_entry.h"
#include "support/fuzz_seeds.h"

namespace tw {
namespace {

TEST(FuzzCorpusTest, EveryVCardSeedIsRead) {
  auto seeds = testing::ReadFuzzSeeds(TIDEWING_VCARD_CORPUS);
  ASSERT_GE(seeds.size(), 8u);
  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(name);
    FuzzReadVCards(testing::SeedData(bytes), bytes.size());
  }
}

}  // namespace
}  // namespace tw
