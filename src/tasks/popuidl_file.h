// popUIDL.dat in the home folder: the server identifiers (POP3 UIDL) of the
// messages the get-mail task has handled, by account. One identifier per
// line (CR LF; a lone LF is read too). Identifiers before any section line
// come from files that named no account. A section line starts with "# ",
// which no identifier can (RFC 1939 identifiers hold no blank), so older
// readers take it for an identifier that never matches:
//
//   # account NAME             the identifiers that follow were fetched and
//                              stored (or erased on purpose) by account NAME:
//                              the server's copy may go
//   # left on server by NAME   the identifiers that follow were handled by
//                              NAME and must stay on the server
//
// A missing file is an empty list.
#pragma once

#include <string>
#include <vector>

#include "tasks/uidl_lists.h"

namespace tw {

struct AccountUidls {
  std::string account;
  UidlList fetched;          // stored locally, or erased on purpose
  UidlList left_on_server;   // handled, and to stay on the server
};

struct UidlFileContents {
  UidlList unowned;  // written before identifiers were kept by account
  std::vector<AccountUidls> accounts;
};

// Reads the file into `contents` (emptied first). False when the file exists
// but cannot be read; `contents` then holds what was read.
bool LoadUidlFile(const std::string& path, UidlFileContents& contents);
// Replaces the file durably (temporary file, fsync, rename): a crash leaves
// the old list or the new one, never half of one. False with `error` filled.
bool SaveUidlFile(const std::string& path, const UidlFileContents& contents, std::string& error);

}  // namespace tw
