#include "store/open_mailbox_list.h"

#include <algorithm>

namespace tw {

cRefList::Entry* cRefList::FindPath(const std::string& path) {
  for (auto& entry : entries_)
    if (entry->path == path) return entry.get();
  return nullptr;
}

const cRefList::Entry* cRefList::FindPath(const std::string& path) const {
  return const_cast<cRefList*>(this)->FindPath(path);
}

cRefList::Entry* cRefList::FindDatabase(const TQDB* database) {
  for (auto& entry : entries_)
    if (entry->data.database.get() == database) return entry.get();
  return nullptr;
}

const cRefList::Entry* cRefList::FindDatabase(const TQDB* database) const {
  return const_cast<cRefList*>(this)->FindDatabase(database);
}

cRefList::Entry& cRefList::Add(std::string path, std::string owner_tag, std::unique_ptr<TQDB> database,
                               MailboxState state) {
  auto entry = std::make_unique<Entry>();
  entry->path = std::move(path);
  entry->data.owner_tag = std::move(owner_tag);
  entry->data.use_count = 1;
  entry->data.database = std::move(database);
  entry->data.state = state;
  entries_.push_back(std::move(entry));
  return *entries_.back();
}

std::unique_ptr<TQDB> cRefList::Remove(const TQDB* database) {
  auto found = std::find_if(entries_.begin(), entries_.end(),
                            [database](const auto& entry) { return entry->data.database.get() == database; });
  if (found == entries_.end()) return nullptr;
  std::unique_ptr<TQDB> owned = std::move((*found)->data.database);
  entries_.erase(found);
  return owned;
}

}  // namespace tw
