/*
 * Looks up, extends and prunes the identifier lists in contents_, entirely in memory. The queries
 * go through Find and change nothing, while additions and Reconcile go through Account, which
 * creates an entry for a name it does not find. Reconcile and KeepAccounts are the two ways
 * identifiers are dropped.
 */
#include "tasks/known_uidls.h"

#include <algorithm>

#include "mime/text_helpers.h"

namespace tw {

const AccountUidls* KnownUidls::Find(const std::string& account) const {
  // Account names are INI sections, matched without regard to letter case.
  std::string lowered = LowerCase(account);
  for (const AccountUidls& entry : contents_.accounts)
    if (LowerCase(entry.account) == lowered) return &entry;
  return nullptr;
}

AccountUidls& KnownUidls::Account(const std::string& account) {
  // The cast removes only the const that Find adds; the entry belongs to this non-const object.
  if (const AccountUidls* found = Find(account)) return const_cast<AccountUidls&>(*found);
  contents_.accounts.push_back({account, {}, {}});
  // The reference holds only until accounts grows or is pruned, as a vector may move its elements.
  return contents_.accounts.back();
}

bool KnownUidls::Fetched(const std::string& account, const std::string& uidl) const {
  const AccountUidls* entry = Find(account);
  return entry && entry->fetched.Contains(uidl);
}

bool KnownUidls::LeftOnServer(const std::string& account, const std::string& uidl) const {
  const AccountUidls* entry = Find(account);
  return entry && entry->left_on_server.Contains(uidl);
}

void KnownUidls::AddFetched(const std::string& account, const std::string& uidl) {
  Account(account).fetched.Add(uidl);
}

void KnownUidls::AddLeftOnServer(const std::string& account, const std::string& uidl) {
  Account(account).left_on_server.Add(uidl);
}

bool KnownUidls::Reconcile(const std::string& account, const UidlList& listed, bool claim_unowned) {
  AccountUidls& entry = Account(account);
  size_t before = entry.fetched.Size() + entry.left_on_server.Size() + contents_.unowned.Size();
  entry.fetched.KeepOnly(listed);
  entry.left_on_server.KeepOnly(listed);
  if (claim_unowned) {
    // Nothing records whether these were stored here, so they join left_on_server; in fetched,
    // their server copies could be deleted.
    UidlList claimed = contents_.unowned.TakeCommon(listed);
    for (const std::string& uidl : claimed.Items()) entry.left_on_server.Add(uidl);
  }
  return entry.fetched.Size() + entry.left_on_server.Size() + contents_.unowned.Size() != before;
}

void KnownUidls::KeepAccounts(const std::vector<std::string>& existing, bool every_account_listed) {
  // With `existing` empty, none_of is true for every entry and all accounts go.
  auto gone = [&](const AccountUidls& entry) {
    return std::none_of(existing.begin(), existing.end(),
                        [&](const std::string& name) { return LowerCase(name) == LowerCase(entry.account); });
  };
  std::erase_if(contents_.accounts, gone);
  if (every_account_listed) contents_.unowned = UidlList();
}

}  // namespace tw
