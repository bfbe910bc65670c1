// TQDBList: an ordered list of pointers held in a two-level array, so that an
// index of millions of keys never needs one large contiguous allocation. With
// level s the top array holds up to 2^s blocks of 2^s pointers (capacity 4^s).
// Each block is a ring: a shift of a whole block by one place only moves its
// start, so an insert or delete moves at most one block's pointers plus one
// pointer per later block. The list does not own what the pointers point to.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tw {

class TQDBList {
 public:
  // 4^13: the largest capacity a list can reach.
  static constexpr int64_t kMaxCapacity = 67108864;

  TQDBList() = default;
  TQDBList(const TQDBList&) = delete;
  TQDBList& operator=(const TQDBList&) = delete;

  int Count() const { return count_; }
  int64_t Capacity() const { return int64_t{1} << (2 * level_); }
  int Level() const { return level_; }
  int BlockSize() const { return 1 << level_; }
  int BlocksInUse() const { return static_cast<int>(blocks_.size()); }

  // Puts `item` at `index` (0..Count) and moves the later pointers up.
  void Insert(int index, void* item);
  void Add(void* item) { Insert(count_, item); }
  // Removes `index` and moves the later pointers down.
  void Delete(int index);
  void* Items(int index) const;
  void SetItems(int index, void* item);
  void Exchange(int first, int second);
  // Frees every block and returns to level 1.
  void Clear();
  // Re-levels to the smallest s with 4^s > `wanted` (at least 1).
  void SetCapacity(int64_t wanted);

 private:
  // The pointer at `place` (0 .. block size - 1) of `block`, through its ring start.
  void*& Slot(size_t block, int place) const {
    return blocks_[block][static_cast<size_t>((starts_[block] + place) & (BlockSize() - 1))];
  }
  void*& At(int index) const { return Slot(static_cast<size_t>(index >> level_), index & (BlockSize() - 1)); }
  void CheckIndex(int index, int limit) const;

  int level_ = 1;
  int count_ = 0;
  std::vector<std::unique_ptr<void*[]>> blocks_;
  std::vector<int> starts_;  // where place 0 of each block lies in its array
};

}  // namespace tw
