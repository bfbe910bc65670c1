// The two identifier lists of one get-mail task: KnownUIDLs (what popUIDL.dat
// held, plus every message this task stored or deliberately handled) and
// SeenUIDLs (every identifier the servers listed during this task). Both
// compare identifiers without regard to letter case and keep their first
// spelling and order for writing.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace tw {

class UidlList {
 public:
  bool Contains(const std::string& uidl) const;
  // False when it was there already.
  bool Add(const std::string& uidl);
  const std::vector<std::string>& Items() const { return items_; }
  size_t Size() const { return items_.size(); }
  // Keeps only the identifiers that `other` also holds.
  void KeepOnly(const UidlList& other);

 private:
  std::vector<std::string> items_;
  std::unordered_set<std::string> lowered_;
};

struct UidlLists {
  UidlList known;
  UidlList seen;
};

}  // namespace tw
