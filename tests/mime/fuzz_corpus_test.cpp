// Replays every seed of the message reader's fuzz corpus through the fuzz
// entry, so the seeds run with every ordinary test run.
#include <gtest/gtest.h>

#include "parse_raw_mail_entry.h"
#include "platform/file_system.h"

namespace tw {
namespace {

TEST(FuzzCorpusTest, EverySeedParses) {
  const std::string folder = TIDEWING_MIME_CORPUS;
  std::vector<std::string> seeds = ListDirectory(folder);
  ASSERT_GE(seeds.size(), 10u);
  for (const auto& seed : seeds) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(folder + "/" + seed, bytes)) << seed;
    SCOPED_TRACE(seed);
    FuzzParseRawMail(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}

}  // namespace
}  // namespace tw
