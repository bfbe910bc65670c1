/*
 * Reaches a mailbox in one of two ways and remembers which, because Close must undo the matching
 * one: a share goes back to TDataMain, while a private read-only database is closed and freed
 * here.
 */
#include "search/search_mailbox.h"

#include <stdexcept>

namespace tw {

void SearchMailbox::Open(const std::string& path) {
  Close();
  if (data_.IsOpenAt(path)) {
    TQDB* shared = nullptr;
    if (!data_.OpenMailbox(path, kFindOwnerTag, shared)) throw std::runtime_error("the mailbox could not be opened");
    database_ = shared;
    shared_ = true;
    return;
  }
  auto own = std::make_unique<TQDB>();
  own->OnDemandPassword = [this](TQDB& sender, std::string& password) { data_.AskMailboxPassword(sender, password); };
  own->SetReadOnly(true);
  own->SetFileName(path);
  // Kept only after SetFileName has succeeded, so an open that raises leaves this object closed.
  own_ = std::move(own);
  database_ = own_.get();
  shared_ = false;
}

void SearchMailbox::Close() {
  if (!database_) return;
  if (shared_) {
    data_.ReleaseMailbox(database_);
  } else {
    try {
      own_->SetFileName("");
    } catch (...) {
      // Read-only: nothing was to be written; the working files go with it.
    }
    own_.reset();
  }
  database_ = nullptr;
  shared_ = false;
}

}  // namespace tw
