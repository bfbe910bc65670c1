/*
 * Caches bodies by key within a byte limit and drops the least recently used first. The list is
 * sorted by key, so the order of use lives in each entry's Stamp, which Put and Fetch take from a
 * rising counter. total_ must follow each entry added or freed, and the list owns its entries and
 * deletes them itself.
 */
#include "qdb/cache_list.h"

#include <cmath>
#include <memory>

namespace tw {

TCacheList::TCacheList() {
  SetCaseSensitive(true);
  SetSorted(true);
}

TCacheList::~TCacheList() { ClearCache(); }

void TCacheList::FreeEntry(int position) {
  total_ -= static_cast<int64_t>(CacheAt(position)->Data.size());
  delete CacheAt(position);
  Delete(position);
}

// Scans all entries for the smallest stamp; the list must not be empty.
void TCacheList::EvictOldest() {
  int oldest = 0;
  for (int position = 1; position < Count(); ++position) {
    if (CacheAt(position)->Stamp < CacheAt(oldest)->Stamp) oldest = position;
  }
  FreeEntry(oldest);
  ++evictions_;
}

void TCacheList::Put(const std::string& key, const std::string& body) {
  const int64_t length = static_cast<int64_t>(body.size());
  // A body as large as the whole limit is refused, so a limit of 0 turns caching off.
  if (length >= cache_size_) return;
  // With a limit of 100 and 90 bytes held, a 30-byte body evicts entries until at most 70 remain.
  try {
    while (length + total_ > cache_size_ && Count() > 0) EvictOldest();
    auto entry = std::make_unique<TCache>(TCache{stamp_ + 1, body});
    Add(key, entry.get());
    // Ownership passes to the list only once Add has succeeded; if it throws, the entry is freed
    // here.
    entry.release();
  } catch (...) {
    return;  // a duplicate key or no memory: the body is simply not cached
  }
  ++stamp_;
  total_ += length;
  ++accesses_;
}

void TCacheList::Fetch(int position, std::string& target) {
  TCache* entry = CacheAt(position);
  target = entry->Data;
  entry->Stamp = ++stamp_;
  ++hits_;
  ++accesses_;
}

void TCacheList::Remove(const std::string& key) {
  int position = 0;
  if (Find(key, position)) FreeEntry(position);
}

void TCacheList::ClearCache() {
  for (int position = Count() - 1; position >= 0; --position) delete CacheAt(position);
  Clear();
  total_ = 0;
  stamp_ = 0;
  ResetStatistics();
}

void TCacheList::SetCacheSize(int64_t bytes) {
  ClearCache();
  cache_size_ = bytes;
}

int TCacheList::Frequency() const {
  if (accesses_ == 0) return 0;
  // Gives a percentage: 1 hit in 3 accesses is 33. In the default rounding mode halves go to the
  // even number, so 1 in 8 is 12.
  return static_cast<int>(std::nearbyint(static_cast<double>(hits_) * 100.0 / static_cast<double>(accesses_)));
}

void TCacheList::ResetStatistics() {
  hits_ = 0;
  accesses_ = 0;
  evictions_ = 0;
}

}  // namespace tw
