// TQDBStringList: a list of (key, object) entries on a TQDBList, sorted or not,
// with keys compared in the fixed key order (key_collation.h), case-sensitive
// or not. The list owns its entries (private copies of the keys); it does not
// own the objects unless a subclass says so. Base of TIndexList and TCacheList.
#pragma once

#include <cstdint>
#include <string>

#include "qdb/qdb_list.h"

namespace tw {

class TQDBStringList {
 public:
  static constexpr size_t kMaxKeyLength = 255;

  TQDBStringList() = default;
  virtual ~TQDBStringList();
  TQDBStringList(const TQDBStringList&) = delete;
  TQDBStringList& operator=(const TQDBStringList&) = delete;

  int Count() const { return list_.Count(); }
  // Binary search; `index` is the key's position or where it belongs.
  bool Find(const std::string& key, int& index) const;
  // Appends when unsorted; inserts in place when sorted (EQDBListError on a
  // duplicate). Returns the position.
  int Add(const std::string& key, void* object);
  // Frees the entry at `index`, not its object.
  void Delete(int index);
  // Frees every entry, not the objects.
  void Clear();
  const std::string& Keys(int index) const { return EntryAt(index).key; }
  void* Objects(int index) const { return EntryAt(index).object; }
  void SetCapacity(int64_t wanted) { list_.SetCapacity(wanted); }

  bool Sorted() const { return sorted_; }
  // Sets the switch only; the entries are not re-sorted.
  void SetSorted(bool value) { sorted_ = value; }
  bool CaseSensitive() const { return case_sensitive_; }
  // On a non-empty list that becomes case-insensitive, neighbours equal but
  // for case are reduced to the first of them (objects are not freed).
  void SetCaseSensitive(bool value);
  // Turns a list read in descending order into a sorted one.
  void ReverseToSorted();
  int Compare(const std::string& a, const std::string& b) const;

 private:
  struct Entry {
    std::string key;
    void* object;
  };
  const Entry& EntryAt(int index) const { return *static_cast<Entry*>(list_.Items(index)); }

  TQDBList list_;
  bool sorted_ = false;
  bool case_sensitive_ = false;
};

}  // namespace tw
