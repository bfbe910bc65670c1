// popUIDL.dat in the home folder: the server identifiers of the messages
// already fetched from accounts that keep their mail on the server, one per
// line (CR LF), no header, no order, no account names: every account shares
// the one list. A missing file is an empty list.
#pragma once

#include <string>
#include <vector>

namespace tw {

// Reads the identifiers (empty lines skipped) into `uidls`. False when the
// file exists but cannot be read; `uidls` then holds what was read.
bool LoadUidlFile(const std::string& path, std::vector<std::string>& uidls);
// Replaces the file durably (temporary file, fsync, rename): a crash leaves
// the old list or the new one, never half of one. False with `error` filled.
bool SaveUidlFile(const std::string& path, const std::vector<std::string>& uidls, std::string& error);

}  // namespace tw
