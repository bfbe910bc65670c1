/*
 * Keeps items_ (spelling and order) and lowered_ (lookup) in step, so every change has to update
 * both.
 */
#include "tasks/uidl_lists.h"

#include "mime/text_helpers.h"

namespace tw {

bool UidlList::Contains(const std::string& uidl) const { return lowered_.contains(LowerCase(uidl)); }

bool UidlList::Add(const std::string& uidl) {
  // After "Ab1", adding "aB1" fails here and the first spelling stays.
  if (!lowered_.insert(LowerCase(uidl)).second) return false;
  items_.push_back(uidl);
  return true;
}

void UidlList::KeepOnly(const UidlList& other) {
  std::vector<std::string> kept;
  // Cleared before the loop, so `other` must be a different list.
  lowered_.clear();
  for (std::string& uidl : items_) {
    if (!other.Contains(uidl)) continue;
    lowered_.insert(LowerCase(uidl));
    kept.push_back(std::move(uidl));
  }
  items_ = std::move(kept);
}

UidlList UidlList::TakeCommon(const UidlList& other) {
  UidlList taken, kept;
  for (std::string& uidl : items_) (other.Contains(uidl) ? taken : kept).Add(uidl);
  *this = std::move(kept);
  return taken;
}

}  // namespace tw
