/*
 * Maintains one recovery copy for a composition window, with `key_` linking the calls: Tick adds
 * or replaces the copy, and RemoveCopy deletes it and forgets the key.
 */
#include "compose/draft_recovery.h"

#include "compose/composition_record.h"

namespace tw {

DraftRecovery::DraftRecovery(TDataMain& data, std::string unfinished_path)
    : data_(data), path_(unfinished_path.empty() ? UnfinishedMailboxPath() : std::move(unfinished_path)) {}

bool DraftRecovery::Tick(const ComposedFields& fields, bool modified) {
  if (!modified) return true;
  cTW3Message copy = BuildComposedMessage(fields);
  copy.Headers.push_back(kRecoveredHeader);
  TQDB* mailbox = nullptr;
  if (!data_.OpenMailbox(path_, kDraftRecoveryOwnerTag, mailbox)) return false;
  bool written = false;
  cTW3Message existing;
  // The copy may have been deleted from Unfinished since the last tick; it is then added again and
  // `key_` takes the new key.
  if (!key_.empty() && data_.FetchMessage(*mailbox, key_, -1, false, existing))
    written = data_.ModifyMessage(*mailbox, key_, true, copy);
  else
    written = data_.AddMessage(*mailbox, copy, "", key_);
  written = written && data_.FlushMailbox(*mailbox);
  data_.ReleaseMailbox(mailbox);
  return written;
}

void DraftRecovery::RemoveCopy() {
  if (key_.empty()) return;
  TQDB* mailbox = nullptr;
  // When the mailbox cannot be opened the key is kept, so a later call can still find the copy.
  if (!data_.OpenMailbox(path_, kDraftRecoveryOwnerTag, mailbox)) return;
  data_.DeleteMessage(*mailbox, key_);
  data_.FlushMailbox(*mailbox);
  data_.ReleaseMailbox(mailbox);
  key_.clear();
}

}  // namespace tw
