// The mailboxes open in the process. A mailbox file may be open only once,
// because the engine works on private working copies and writes the file back
// when it closes: two independent opens would lose one side's changes. So
// every opener of a path shares one TQDB, counted here, and the entry owns it.
// Entries are keyed by the expanded path. Single-threaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qdb/qdb.h"

namespace tw {

struct cRefData {
  std::string owner_tag;  // the first opener, for identification only
  int use_count = 0;
  std::unique_ptr<TQDB> database;
};

class cRefList {
 public:
  struct Entry {
    std::string path;
    cRefData data;
  };

  // The entry of an expanded path (exact comparison), or nullptr.
  Entry* FindPath(const std::string& path);
  // The entry holding `database`, or nullptr.
  Entry* FindDatabase(const TQDB* database);
  const Entry* FindDatabase(const TQDB* database) const;
  Entry& Add(std::string path, std::string owner_tag, std::unique_ptr<TQDB> database);
  // Removes the entry and hands its database back to the caller.
  std::unique_ptr<TQDB> Remove(const TQDB* database);

  bool Empty() const { return entries_.empty(); }
  size_t Size() const { return entries_.size(); }
  const std::vector<std::unique_ptr<Entry>>& Entries() const { return entries_; }

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace tw
