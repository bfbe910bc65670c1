// The mailboxes open in the process. A mailbox file may be open only once,
// because the engine works on private working copies and writes the file back
// when it closes: two independent opens would lose one side's changes. So
// every opener of a path shares one TQDB, counted here, and the entry owns it.
// Entries are keyed by the expanded path.
//
// An entry also lives through its database's opening and closing, and while
// a close waits for a running operation to end (the engine lets window events
// run during long passes, and a click then may release a mailbox that a pass
// still uses). Single-threaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qdb/qdb.h"

namespace tw {

// Where an entry is in its life. Only kOpen and kClosePending entries hand
// their database out.
enum class MailboxState {
  kOpening,       // the engine is reading the file; nobody holds it yet
  kOpen,          // held by use_count openers
  kClosePending,  // released by all, closed once no operation runs
  kClosing,       // the engine is writing the file back
};

struct cRefData {
  std::string owner_tag;  // the first opener, for identification only
  int use_count = 0;
  MailboxState state = MailboxState::kOpen;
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
  const Entry* FindPath(const std::string& path) const;
  // The entry holding `database`, or nullptr.
  Entry* FindDatabase(const TQDB* database);
  const Entry* FindDatabase(const TQDB* database) const;
  // A new entry with one user, in the state given.
  Entry& Add(std::string path, std::string owner_tag, std::unique_ptr<TQDB> database,
             MailboxState state = MailboxState::kOpen);
  // Removes the entry and hands its database back to the caller.
  std::unique_ptr<TQDB> Remove(const TQDB* database);

  bool Empty() const { return entries_.empty(); }
  size_t Size() const { return entries_.size(); }
  const std::vector<std::unique_ptr<Entry>>& Entries() const { return entries_; }

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace tw
