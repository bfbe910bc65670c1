/*
 * Keeps an ordered pointer list in equal-sized ring blocks, where `index >> level_` picks the
 * block and the low bits pick the place in it. Insert and Delete shift pointers inside one block
 * and then pass a single pointer across each later block boundary by turning that block's start.
 * When every place is taken, Insert has SetCapacity rebuild the list one level up. Blocks are
 * added and dropped at the end only, so all but the last stay full.
 */
#include "qdb/qdb_list.h"

#include <algorithm>
#include <new>

#include "qdb/qdb_errors.h"

namespace tw {
namespace {

// Level 14 would give 4^14 = 268435456, which is above this limit, so SetCapacity refuses it and
// level 13 is the highest reached.
constexpr int64_t kLargestLevelCapacity = 268402689;

[[noreturn]] void ThrowListMemory() { throw EQDBListError(qdb_messages::kNoCompressMemory); }

std::unique_ptr<void*[]> NewBlock(int size) {
  try {
    // The trailing parentheses set every pointer of the new block to null.
    return std::unique_ptr<void*[]>(new void*[static_cast<size_t>(size)]());
  } catch (const std::bad_alloc&) {
    ThrowListMemory();
  }
}

}  // namespace

void TQDBList::CheckIndex(int index, int limit) const {
  if (index < 0 || index > limit) throw EQDBListError(qdb_messages::kOutOfBounds);
}

void TQDBList::Insert(int index, void* item) {
  CheckIndex(index, count_);
  // Asking for one more than the capacity moves up exactly one level: at level 1, 4 places are
  // full, 5 are wanted, and level 2 gives 16.
  if (count_ == Capacity()) SetCapacity(Capacity() + 1);
  const int block_size = BlockSize();
  const int mask = block_size - 1;
  // The blocks in use are all full here, so the new pointer needs another one. It is allocated
  // before any pointer moves.
  if (count_ % block_size == 0) {
    blocks_.push_back(NewBlock(block_size));
    starts_.push_back(0);
  }
  // With blocks of 4 holding a b c d | e f, an insert at 1 turns block 1 back a step and puts d in
  // its place 0. Then c and b move up in block 0, and the item takes place 1.
  const size_t home = static_cast<size_t>(index >> level_);
  // Every later block moves up by one place: its ring start steps back, so
  // its last pointer (already carried into the next block) becomes place 0,
  // which then takes the previous block's last pointer.
  for (size_t block = blocks_.size() - 1; block > home; --block) {
    starts_[block] = (starts_[block] - 1) & mask;
    Slot(block, 0) = Slot(block - 1, mask);
  }
  // In the last block only the places in use move, so appending is cheap.
  const int last_place = home + 1 == blocks_.size() ? count_ & mask : mask;
  const int offset = index & mask;
  for (int place = last_place; place > offset; --place) Slot(home, place) = Slot(home, place - 1);
  Slot(home, offset) = item;
  ++count_;
}

void TQDBList::Delete(int index) {
  CheckIndex(index, count_ - 1);
  const int mask = BlockSize() - 1;
  const size_t home = static_cast<size_t>(index >> level_);
  const int last_place = home + 1 == blocks_.size() ? (count_ - 1) & mask : mask;
  for (int place = index & mask; place < last_place; ++place) Slot(home, place) = Slot(home, place + 1);
  // Runs from the front, the reverse of Insert: each block gives its place 0 to the gap at the end
  // of the block before it, then its start steps on so that its old place 1 becomes place 0.
  for (size_t block = home + 1; block < blocks_.size(); ++block) {
    Slot(block - 1, mask) = Slot(block, 0);
    starts_[block] = (starts_[block] + 1) & mask;
  }
  --count_;
  // Drops the last block once the blocks before it can hold everything: with blocks of 4, going
  // from 5 pointers to 4 leaves the second one empty.
  if (count_ == 0 || static_cast<int64_t>(blocks_.size() - 1) * BlockSize() >= count_) {
    blocks_.pop_back();
    starts_.pop_back();
  }
}

void* TQDBList::Items(int index) const {
  CheckIndex(index, count_ - 1);
  return At(index);
}

void TQDBList::SetItems(int index, void* item) {
  CheckIndex(index, count_ - 1);
  At(index) = item;
}

void TQDBList::Exchange(int first, int second) {
  CheckIndex(first, count_ - 1);
  CheckIndex(second, count_ - 1);
  std::swap(At(first), At(second));
}

void TQDBList::Clear() {
  blocks_.clear();
  starts_.clear();
  count_ = 0;
  level_ = 1;
}

void TQDBList::SetCapacity(int64_t wanted) {
  int level = 1;
  while ((int64_t{1} << (2 * level)) <= wanted && level < 15) ++level;
  const int64_t capacity = int64_t{1} << (2 * level);
  // Refuses a capacity below the present count, so shrinking cannot drop pointers.
  if (capacity < count_ || capacity > kLargestLevelCapacity) throw EQDBListError(qdb_messages::kOutOfBounds);
  if (capacity == Capacity()) return;
  const int block_size = 1 << level;
  std::vector<std::unique_ptr<void*[]>> blocks;
  std::vector<int> starts;
  try {
    // room for every block this level can have
    blocks.reserve(static_cast<size_t>(block_size));
    starts.reserve(static_cast<size_t>(block_size));
  } catch (const std::bad_alloc&) {
    ThrowListMemory();
  }
  // Copies in list order into fresh blocks, which straightens the rings, so all starts can be 0
  // afterwards. The members change only after the last allocation, so a failure on the way leaves
  // the list as it was.
  for (int index = 0; index < count_; ++index) {
    if (index % block_size == 0) blocks.push_back(NewBlock(block_size));
    blocks.back()[static_cast<size_t>(index % block_size)] = At(index);
  }
  starts.assign(blocks.size(), 0);
  blocks_ = std::move(blocks);
  starts_ = std::move(starts);
  level_ = level;
}

}  // namespace tw
