// Replays every seed of the fuzz corpora of the readers of what servers and
// mail domains send through their fuzz entries, so the seeds run with every
// ordinary test run.
#include <gtest/gtest.h>

#include "read_autoconfig_entry.h"
#include "read_pop3_replies_entry.h"
#include "read_smtp_replies_entry.h"
#include "support/fuzz_seeds.h"

namespace tw {
namespace {

const std::string kCorpus = TIDEWING_TRANSPORT_CORPUS;

TEST(FuzzCorpusTest, EveryAutoconfigSeedIsReadOrRefused) {
  auto seeds = testing::ReadFuzzSeeds(kCorpus + "/read_autoconfig");
  ASSERT_GE(seeds.size(), 8u);
  int read = 0, refused = 0;
  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(name);
    (FuzzReadAutoconfig(testing::SeedData(bytes), bytes.size()) ? read : refused)++;
  }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

TEST(FuzzCorpusTest, EveryPop3AndSmtpReplySeedIsRead) {
  const struct {
    const char* target;
    void (*entry)(const uint8_t*, size_t);
  } targets[] = {{"read_pop3_replies", FuzzReadPop3Replies}, {"read_smtp_replies", FuzzReadSmtpReplies}};
  for (const auto& target : targets) {
    auto seeds = testing::ReadFuzzSeeds(kCorpus + "/" + target.target);
    ASSERT_GE(seeds.size(), 8u) << target.target;
    for (const auto& [name, bytes] : seeds) {
      SCOPED_TRACE(name);
      target.entry(testing::SeedData(bytes), bytes.size());
    }
  }
}

}  // namespace
}  // namespace tw
