// A list of POP3 server identifiers as the get-mail task keeps them:
// compared without regard to letter case, kept in their first spelling and
// order for writing.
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
  // Removes and returns the identifiers that `other` holds.
  UidlList TakeCommon(const UidlList& other);

 private:
  std::vector<std::string> items_;
  std::unordered_set<std::string> lowered_;
};

}  // namespace tw
