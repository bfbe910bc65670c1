// One mailbox as the message search reads it. A mailbox the program already
// has open is shared through TDataMain, so the search sees the working copy,
// which is what the user sees, and never a second copy that could be written
// back over it. Any other mailbox is opened on a database of the search's own,
// read-only: closing it never rewrites the file, so it cannot race a window
// that opens the same mailbox meanwhile (that window's copy is the one that
// is written back). A missing file is not created. User-interface thread
// only, like TDataMain.
#pragma once

#include <memory>
#include <string>

#include "qdb/qdb.h"
#include "store/data_main.h"

namespace tw {

inline constexpr const char* kFindOwnerTag = "FindMessageWindow";

class SearchMailbox {
 public:
  explicit SearchMailbox(TDataMain& data) : data_(data) {}
  ~SearchMailbox() { Close(); }
  SearchMailbox(const SearchMailbox&) = delete;
  SearchMailbox& operator=(const SearchMailbox&) = delete;

  // Opens the mailbox at `path`. Raises the engine's error when it cannot be
  // opened; a shared open that TDataMain refused raises too (it has already
  // reported why).
  void Open(const std::string& path);
  // Lets go of the mailbox. Never raises.
  void Close();
  bool IsOpen() const { return database_ != nullptr; }
  TQDB& Database() const { return *database_; }

 private:
  TDataMain& data_;
  TQDB* database_ = nullptr;
  bool shared_ = false;
  std::unique_ptr<TQDB> own_;
};

}  // namespace tw
