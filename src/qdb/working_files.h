// Names and moves of the engine's working and transient files in the
// temporary folder: the working data file ("QDB..."), its index file (same
// name with "QIX"), and the transient "QDT", "QDD" and packing "QDB" files.
#pragma once

#include <string>

namespace tw {

// A new unique empty file in the temporary folder whose name starts with
// `prefix`; raises EQDBIndexError "Could not create a necessary temporary
// file" when none can be made.
std::string NewTransientFile(const std::string& prefix);
// The working index file's name for a working data file's name.
std::string IndexFileNameFor(const std::string& data_file_name);
// Replaces `target` with `from` (rename, else copy and delete). Working files
// need no fsync: they never outlive a crash in any useful way.
bool MoveWorkingFile(const std::string& from, const std::string& target);

}  // namespace tw
