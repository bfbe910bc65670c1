// TIndex and TIndexList: the in-memory key index of a database. Each TIndex
// says where an item's stored body lies in the working data file and how it
// is stored; the list owns its TIndex records and frees them with its entries.
#pragma once

#include <cstdint>

#include "qdb/qdb_string_list.h"

namespace tw {

struct TIndex {
  static constexpr uint32_t kAdministrative = 1;
  static constexpr uint32_t kCompressed = 2;

  int32_t Offset = 0;
  int32_t Size = 0;
  uint32_t Flags = 0;

  static constexpr uint32_t kDefinedFlags = kAdministrative | kCompressed;

  // Flags with bits the format does not define are damage, not a setting:
  // such an entry is kept as an ordinary item, visible and readable, rather
  // than hidden as administrative (its other bits are kept as they are).
  bool HasUndefinedFlags() const { return (Flags & ~kDefinedFlags) != 0; }
  bool IsAdministrative() const { return (Flags & kAdministrative) != 0 && !HasUndefinedFlags(); }
  bool IsCompressed() const { return (Flags & kCompressed) != 0; }
};

class TIndexList : public TQDBStringList {
 public:
  ~TIndexList() override;
  TIndex* Index(int position) const { return static_cast<TIndex*>(Objects(position)); }
  // Adds a copy of `record` under `key`; the list owns the copy.
  int AddIndex(const std::string& key, const TIndex& record);
  // Frees the record at `position` and its entry.
  void DeleteIndex(int position);
  // Frees every record and every entry, from the last to the first.
  void EmptyAndClear();
};

}  // namespace tw
