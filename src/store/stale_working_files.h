// Clearing away what a crashed or failed write left in the mail tree: the
// database engine keeps each open mailbox's working and transient files
// beside the mailbox under hidden names (qdb/working_files.h); a process that
// dies, or a close that fails, leaves them there. Nothing reads them again,
// so they only take space.
//
// Call it at start-up, and only while holding the home's lock: a file that
// another process still has in use is kept (the engine holds a lock on each
// working file it uses), but only the home lock says that no other copy of
// the program is about to make new ones.
#pragma once

#include <string>

namespace tw {

// Removes the engine's working and transient files that nobody uses from
// `mail_root` and every folder (".FLD") below it. Returns how many it removed.
int RemoveStaleWorkingFiles(const std::string& mail_root);

}  // namespace tw
