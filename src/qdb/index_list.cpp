/*
 * Stores each index record as a heap object belonging to its list entry and frees the two
 * together.
 */
#include "qdb/index_list.h"

#include <memory>
#include <new>

#include "qdb/qdb_errors.h"

namespace tw {

TIndexList::~TIndexList() { EmptyAndClear(); }

int TIndexList::AddIndex(const std::string& key, const TIndex& record) {
  std::unique_ptr<TIndex> owned;
  try {
    owned = std::make_unique<TIndex>(record);
  } catch (const std::bad_alloc&) {
    throw EQDBIndexError(QdbMessage(qdb_messages::kNoMemoryForIndex, key));
  }
  int position = Add(key, owned.get());
  // Given up only after Add succeeds, so a throwing Add still frees the copy.
  owned.release();
  return position;
}

void TIndexList::DeleteIndex(int position) {
  delete Index(position);
  Delete(position);
}

void TIndexList::EmptyAndClear() {
  // Going backwards keeps the positions still to visit unchanged.
  for (int position = Count() - 1; position >= 0; --position) DeleteIndex(position);
}

}  // namespace tw
