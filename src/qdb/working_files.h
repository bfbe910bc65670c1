// Names and moves of the engine's working and transient files. They live in
// the database file's own folder, under hidden names that no mail listing
// shows: ".QDB" plus six random characters for the working data file, the
// same name with ".QIX" for its index file, and ".QDT", ".QDD" and ".QDB"
// for the transient files of writing an index, assembling the database file
// and packing. Being on the database's own file system, every replacement is
// a rename, never a copy.
#pragma once

#include <string>

namespace tw {

// A new unique empty file (mode 0600) whose name is "." + `prefix` + six
// random characters, in `database_path`'s folder; in the temporary folder
// only when that folder refuses new files (a database that cannot be written
// back anyway). Raises EQDBIndexError "Could not create a necessary temporary
// file" when none can be made.
std::string NewTransientFile(const std::string& prefix, const std::string& database_path);
// The working index file's name for a working data file's name.
std::string IndexFileNameFor(const std::string& data_file_name);
// True for a name (not a path) that the engine gives its working and
// transient files.
bool IsWorkingFileName(const std::string& name);
// True while an open database (in any process) works on the working file
// `name` of `folder`: the engine holds a lock on each working data file it
// uses, and an index file belongs to its data file, whose lock speaks for
// both. False for a file nobody holds, or that is gone.
bool WorkingFileInUse(const std::string& folder, const std::string& name);
// True while some process has a database of `folder` open.
bool FolderHasOpenDatabase(const std::string& folder);
// Replaces `target` with `from` (rename, else copy and delete). Working files
// need no fsync: they never outlive a crash in any useful way.
bool MoveWorkingFile(const std::string& from, const std::string& target);

}  // namespace tw
