// The database file as a whole: creating the empty file, unpacking a file
// into the working data and index files (checking the password of a
// protected file), and assembling a new file from the working files. The
// assembled file is written completely to a transient "QDD" file, fsynced,
// and renamed over the database file, and the folder is fsynced, so a crash
// leaves either the old file or the new one, never a mix.
#pragma once

#include <functional>
#include <string>

namespace tw {

// The 21-byte file that opening a missing database creates.
void CreateEmptyDatabaseFile(const std::string& path);

// Unpacks `path` into the two working files (which exist and are replaced).
// When the file is protected and `password` is empty, `ask_password` may set
// it. Raises EQDBFileError for unreadable or damaged files and EQDBInvalidPW
// for a wrong password.
void UnpackDatabaseFile(const std::string& path, const std::string& data_path, const std::string& index_path,
                        std::string& password, const std::function<void(std::string&)>& ask_password);

// Assembles `path` from the working files, protected when `password` is not
// empty. On failure `path` keeps its previous content.
void AssembleDatabaseFile(const std::string& path, const std::string& data_path, const std::string& index_path,
                          const std::string& password);

}  // namespace tw
