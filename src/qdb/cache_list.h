// TCacheList: the cache of recently used plain item bodies, keyed
// case-sensitively. It holds at most CacheSize bytes and never a body of that
// size or more; when a new body does not fit, the least recently stamped
// entries (puts and hits both stamp) are evicted one at a time. Failures while
// caching are swallowed: the cache then simply does not hold the body.
#pragma once

#include <cstdint>
#include <string>

#include "qdb/qdb_string_list.h"

namespace tw {

struct TCache {
  uint32_t Stamp = 0;
  std::string Data;
};

class TCacheList : public TQDBStringList {
 public:
  static constexpr int64_t kDefaultCacheSize = 65536;

  TCacheList();
  ~TCacheList() override;

  void Put(const std::string& key, const std::string& body);
  // Copies entry `position`'s body into `target` and re-stamps it (a hit).
  void Fetch(int position, std::string& target);
  void Remove(const std::string& key);
  // Frees every entry and zeroes the counters and statistics.
  void ClearCache();
  int64_t CacheSize() const { return cache_size_; }
  // Empties the cache, then sets the limit.
  void SetCacheSize(int64_t bytes);
  int64_t Total() const { return total_; }
  uint32_t Stamp() const { return stamp_; }
  int64_t Hits() const { return hits_; }
  int64_t Accesses() const { return accesses_; }
  int64_t Evictions() const { return evictions_; }
  // Hit percentage, rounded half to even; 0 before any access.
  int Frequency() const;
  void ResetStatistics();

 private:
  TCache* CacheAt(int position) const { return static_cast<TCache*>(Objects(position)); }
  void EvictOldest();
  void FreeEntry(int position);

  int64_t cache_size_ = kDefaultCacheSize;
  int64_t total_ = 0;
  uint32_t stamp_ = 0;
  int64_t hits_ = 0;
  int64_t accesses_ = 0;
  int64_t evictions_ = 0;
};

}  // namespace tw
