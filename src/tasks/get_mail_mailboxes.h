// The mailboxes one get-mail task has opened (GetQDBForFile), each opened once
// through TDataMain under the owner tag "GetMailWindow" and kept until the
// task closes. It remembers which of them received a message since the last
// flush, so that before an account's QUIT exactly those are written to disk.
#pragma once

#include <string>
#include <vector>

#include "store/data_main.h"

namespace tw {

inline constexpr const char* kGetMailOwnerTag = "GetMailWindow";

class GetMailMailboxes {
 public:
  explicit GetMailMailboxes(TDataMain& data) : data_(data) {}
  ~GetMailMailboxes() { ReleaseAll(); }
  GetMailMailboxes(const GetMailMailboxes&) = delete;
  GetMailMailboxes& operator=(const GetMailMailboxes&) = delete;

  // The open database of the mailbox at `path` (paths compared without
  // regard to letter case), opening it the first time; nullptr after a
  // reported failure.
  TQDB* GetQDBForFile(const std::string& path);
  // Notes that `database` (one of ours) received a message.
  void MarkReceived(TQDB* database);
  // Writes every mailbox that received a message since the last flush. False
  // when one could not be written (reported by the store).
  bool FlushReceived();
  bool HasUnflushed() const;
  // Releases every mailbox; errors are reported.
  void ReleaseAll();

 private:
  struct Opened {
    std::string lowered_path;
    TQDB* database;
    bool received;
  };
  TDataMain& data_;
  std::vector<Opened> opened_;
};

}  // namespace tw
