#include "qdb/qdb_list.h"

#include <algorithm>
#include <new>

#include "qdb/qdb_errors.h"

namespace tw {
namespace {

constexpr int64_t kLargestLevelCapacity = 268402689;

[[noreturn]] void ThrowListMemory() { throw EQDBListError(qdb_messages::kNoCompressMemory); }

std::unique_ptr<void*[]> NewBlock(int size) {
  try {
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
  if (count_ == Capacity()) SetCapacity(Capacity() + 1);
  const int block_size = BlockSize();
  if (count_ % block_size == 0) blocks_.push_back(NewBlock(block_size));
  const size_t home = static_cast<size_t>(index >> level_);
  for (size_t block = blocks_.size() - 1; block > home; --block) {
    void** items = blocks_[block].get();
    std::move_backward(items, items + block_size - 1, items + block_size);
    items[0] = blocks_[block - 1][static_cast<size_t>(block_size - 1)];
  }
  void** items = blocks_[home].get();
  const int offset = index & (block_size - 1);
  std::move_backward(items + offset, items + block_size - 1, items + block_size);
  items[offset] = item;
  ++count_;
}

void TQDBList::Delete(int index) {
  CheckIndex(index, count_ - 1);
  const int block_size = BlockSize();
  const size_t home = static_cast<size_t>(index >> level_);
  void** items = blocks_[home].get();
  const int offset = index & (block_size - 1);
  std::move(items + offset + 1, items + block_size, items + offset);
  for (size_t block = home + 1; block < blocks_.size(); ++block) {
    void** later = blocks_[block].get();
    blocks_[block - 1][static_cast<size_t>(block_size - 1)] = later[0];
    std::move(later + 1, later + block_size, later);
  }
  --count_;
  if (count_ == 0 || static_cast<int64_t>(blocks_.size() - 1) * block_size >= count_) blocks_.pop_back();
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
  count_ = 0;
  level_ = 1;
}

void TQDBList::SetCapacity(int64_t wanted) {
  int level = 1;
  while ((int64_t{1} << (2 * level)) <= wanted && level < 15) ++level;
  const int64_t capacity = int64_t{1} << (2 * level);
  if (capacity < count_ || capacity > kLargestLevelCapacity) throw EQDBListError(qdb_messages::kOutOfBounds);
  if (capacity == Capacity()) return;
  const int block_size = 1 << level;
  std::vector<std::unique_ptr<void*[]>> blocks;
  try {
    blocks.reserve(static_cast<size_t>(block_size));
  } catch (const std::bad_alloc&) {
    ThrowListMemory();
  }
  for (int index = 0; index < count_; ++index) {
    if (index % block_size == 0) blocks.push_back(NewBlock(block_size));
    blocks.back()[static_cast<size_t>(index % block_size)] = At(index);
  }
  blocks_ = std::move(blocks);
  level_ = level;
}

}  // namespace tw
