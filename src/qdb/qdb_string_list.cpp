/*
 * Stores each key with its object in a heap entry, whose pointer sits in the underlying TQDBList.
 * When the list is sorted, Add uses Find both to refuse duplicates and to get the insert position.
 * Find relies on the entries already being in the order that Compare gives under the current case
 * setting.
 */
#include "qdb/qdb_string_list.h"

#include <memory>
#include <new>

#include "qdb/key_collation.h"
#include "qdb/qdb_errors.h"

namespace tw {

TQDBStringList::~TQDBStringList() { Clear(); }

int TQDBStringList::Compare(const std::string& a, const std::string& b) const {
  return CompareKeys(a, b, case_sensitive_);
}

bool TQDBStringList::Find(const std::string& key, int& index) const {
  int low = 0;
  int high = Count() - 1;
  bool found = false;
  while (low <= high) {
    int middle = (low + high) / 2;
    int order = Compare(Keys(middle), key);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (order == 0) {
        found = true;
        // With `high` now just below `middle`, this ends the loop and leaves `index` on the match.
        // Without a match, `low` ends at the first larger key, or at Count.
        low = middle;
      }
    }
  }
  index = low;
  return found;
}

int TQDBStringList::Add(const std::string& key, void* object) {
  int index = Count();
  if (sorted_ && Find(key, index)) throw EQDBListError(qdb_messages::kDuplicateKeys);
  std::unique_ptr<Entry> entry;
  try {
    entry.reset(new Entry{key.substr(0, kMaxKeyLength), object});
  } catch (const std::bad_alloc&) {
    throw EQDBListError(qdb_messages::kNoCompressMemory);
  }
  // The unique_ptr keeps the entry until the insert has succeeded, so an exception from a full
  // list frees it.
  list_.Insert(index, entry.get());
  entry.release();
  return index;
}

void TQDBStringList::Delete(int index) {
  std::unique_ptr<Entry> entry(static_cast<Entry*>(list_.Items(index)));
  list_.Delete(index);
}

void TQDBStringList::Clear() {
  for (int index = Count() - 1; index >= 0; --index) delete static_cast<Entry*>(list_.Items(index));
  list_.Clear();
}

void TQDBStringList::SetCaseSensitive(bool value) {
  if (value == case_sensitive_) return;
  case_sensitive_ = value;
  if (value) return;
  // Goes from the end so that a deletion shifts only entries already compared.
  for (int index = Count() - 1; index >= 1; --index) {
    if (CompareKeys(Keys(index - 1), Keys(index), false) == 0) Delete(index);
  }
}

void TQDBStringList::ReverseToSorted() {
  if (sorted_) return;
  for (int low = 0, high = Count() - 1; low < high; ++low, --high) list_.Exchange(low, high);
  sorted_ = true;
}

}  // namespace tw
