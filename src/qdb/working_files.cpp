/*
 * Makes and recognises the names of the engine's working files, and finds out through file locks
 * whether a database is open. The data file and its index file share their last six characters, so
 * either name can be derived from the other by swapping three letters. The lock checks depend on
 * this, since the lock is looked for on the data file.
 */
#include "qdb/working_files.h"

#include <cctype>

#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "qdb/qdb_errors.h"

namespace tw {
namespace {

constexpr size_t kUniqueLength = 6;  // what MakeTempFile adds after the prefix
constexpr const char* kPrefixes[] = {"QDB", "QIX", "QDT", "QDD"};

}  // namespace

std::string NewTransientFile(const std::string& prefix, const std::string& database_path) {
  std::string folder = DirectoryOf(database_path);
  std::string name = MakeTempFile("." + prefix, folder.empty() ? "." : folder);
  if (name.empty()) name = MakeTempFile("." + prefix);
  if (name.empty()) throw EQDBIndexError(qdb_messages::kNoTempFile);
  return name;
}

std::string IndexFileNameFor(const std::string& data_file_name) {
  std::string folder = DirectoryOf(data_file_name);
  std::string name = FileNameOf(data_file_name);
  const size_t start = name.starts_with('.') ? 1 : 0;
  // Overwrites the three letters after the dot: ".QDBa1b2c3" becomes ".QIXa1b2c3". The `min` keeps
  // the replaced length within a shorter name.
  name.replace(start, std::min<size_t>(3, name.size() - start), "QIX");
  return folder.empty() ? name : WithTrailingSlash(folder) + name;
}

bool IsWorkingFileName(const std::string& name) {
  // This length test comes first, so the comparisons below stay within the name.
  if (name.size() != 1 + 3 + kUniqueLength || name[0] != '.') return false;
  bool known_prefix = false;
  for (const char* prefix : kPrefixes) known_prefix = known_prefix || name.compare(1, 3, prefix) == 0;
  if (!known_prefix) return false;
  for (size_t i = 4; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

bool WorkingFileInUse(const std::string& folder, const std::string& name) {
  std::string holder = name;
  if (name.compare(1, 3, "QIX") == 0) holder.replace(1, 3, "QDB");
  FileHandle file;
  if (!file.Open(WithTrailingSlash(folder) + holder, FileHandle::Mode::kRead)) return false;
  // Failing to get the lock is the sign that someone else holds it. The file is opened for reading
  // only, and its content is not touched.
  return !file.TryLockExclusive();
}

bool FolderHasOpenDatabase(const std::string& folder) {
  // Index files need no look of their own, as WorkingFileInUse would only turn to their ".QDB"
  // file.
  for (const std::string& name : ListDirectory(folder))
    if (name.compare(0, 4, ".QDB") == 0 && IsWorkingFileName(name) && WorkingFileInUse(folder, name)) return true;
  return false;
}

bool MoveWorkingFile(const std::string& from, const std::string& target) {
  if (RenamePath(from, target)) return true;
  return MoveFileReplacing(from, target);
}

}  // namespace tw
