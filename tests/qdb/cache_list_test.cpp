// TCacheList: admission, least-recently-stamped eviction and statistics.
#include "qdb/cache_list.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(CacheListTest, BodyOfCacheSizeIsNeverCached) {
  TCacheList cache;
  cache.SetCacheSize(100);
  // A body has to be strictly smaller than the cache size: 100 bytes are refused and 99 admitted.
  cache.Put("a", std::string(100, 'x'));
  EXPECT_EQ(0, cache.Count());
  cache.Put("a", std::string(99, 'x'));
  EXPECT_EQ(1, cache.Count());
}

TEST(CacheListTest, EvictsOnlyTheOldestUntilTheBodyFits) {
  TCacheList cache;
  cache.SetCacheSize(100);
  cache.Put("first", std::string(40, '1'));
  cache.Put("second", std::string(50, '2'));
  // 40 + 50 + 30 = 120 exceeds 100. Dropping "first" leaves 50 + 30 = 80, so one eviction is
  // enough and "second" stays.
  cache.Put("third", std::string(30, '3'));
  int index = 0;
  EXPECT_FALSE(cache.Find("first", index));
  EXPECT_TRUE(cache.Find("second", index));
  EXPECT_TRUE(cache.Find("third", index));
  EXPECT_EQ(80, cache.Total());
  EXPECT_EQ(1, cache.Evictions());
}

TEST(CacheListTest, AHitProtectsAnEntryFromEviction) {
  TCacheList cache;
  cache.SetCacheSize(100);
  cache.Put("first", std::string(40, '1'));
  cache.Put("second", std::string(50, '2'));
  int index = 0;
  ASSERT_TRUE(cache.Find("first", index));
  std::string body;
  // Find supplies the index that Fetch needs. After this hit "second" is the oldest entry, so the
  // next Put drops it and keeps 40 + 30 = 70 bytes.
  cache.Fetch(index, body);
  EXPECT_EQ(std::string(40, '1'), body);
  cache.Put("third", std::string(30, '3'));
  EXPECT_TRUE(cache.Find("first", index));
  EXPECT_FALSE(cache.Find("second", index));
}

TEST(CacheListTest, FrequencyAndReset) {
  TCacheList cache;
  cache.Put("a", "1");
  cache.Put("b", "2");
  int index = 0;
  std::string body;
  cache.Find("a", index);
  cache.Fetch(index, body);
  // The figure is a whole percentage: one fetch after two puts gives 33, and one fetch after a
  // single put, as in the second cache below, gives 50.
  EXPECT_EQ(33, cache.Frequency());
  cache.Remove("b");
  EXPECT_EQ(1, cache.Total());
  cache.ResetStatistics();
  EXPECT_EQ(0, cache.Frequency());
  TCacheList single;
  single.Put("a", "1");
  single.Find("a", index);
  single.Fetch(index, body);
  EXPECT_EQ(50, single.Frequency());
}

TEST(CacheListTest, KeysAreCaseSensitiveAndDuplicatesAreDropped) {
  TCacheList cache;
  cache.Put("a", "lower");
  cache.Put("A", "upper");
  // "a" and "A" are separate entries of 5 bytes each. Storing "a" twice would make the total 15.
  cache.Put("a", "again");
  EXPECT_EQ(2, cache.Count());
  EXPECT_EQ(10, cache.Total());
}

}  // namespace
}  // namespace tw
