// What the get-mail task knows of the messages on each account's server,
// kept in popUIDL.dat (popuidl_file.h): the identifiers of messages it
// fetched and stored (whose server copy may go) and of those it handled and
// left on the server. Knowing what was stored in every mode is what keeps
// mail from being fetched twice when a session ends without QUIT: the next
// session deletes those messages instead of storing them again.
//
// An identifier is forgotten only when its own account's server no longer
// lists it; the identifiers of accounts a run did not visit stay, and those
// of accounts that no longer exist go. Single-threaded.
#pragma once

#include <string>
#include <vector>

#include "tasks/popuidl_file.h"

namespace tw {

class KnownUidls {
 public:
  // False when the file exists but could not be read (what was read stays).
  bool Load(const std::string& path) { return LoadUidlFile(path, contents_); }
  bool Save(const std::string& path, std::string& error) const { return SaveUidlFile(path, contents_, error); }

  // Stored by `account` before: its server copy may be deleted unseen.
  bool Fetched(const std::string& account, const std::string& uidl) const;
  // Handled by `account` and to stay on the server.
  bool LeftOnServer(const std::string& account, const std::string& uidl) const;
  // Known from a file that named no account.
  bool Unowned(const std::string& uidl) const { return contents_.unowned.Contains(uidl); }

  void AddFetched(const std::string& account, const std::string& uidl);
  void AddLeftOnServer(const std::string& account, const std::string& uidl);

  // `account`'s server listed exactly `listed`: its identifiers that are not
  // listed any more are forgotten. With `claim_unowned`, the unowned
  // identifiers it lists become its own, as left on the server. True when
  // anything changed.
  bool Reconcile(const std::string& account, const UidlList& listed, bool claim_unowned);
  // Forgets the identifiers of accounts not named in `existing`, and the
  // unowned ones too when every existing account listed its identifiers.
  void KeepAccounts(const std::vector<std::string>& existing, bool every_account_listed);

  const UidlFileContents& Contents() const { return contents_; }

 private:
  const AccountUidls* Find(const std::string& account) const;
  AccountUidls& Account(const std::string& account);

  UidlFileContents contents_;
};

}  // namespace tw
