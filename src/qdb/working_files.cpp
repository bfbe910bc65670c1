#include "qdb/working_files.h"

#include "platform/file_system.h"
#include "qdb/qdb_errors.h"

namespace tw {

std::string NewTransientFile(const std::string& prefix) {
  std::string name = MakeTempFile(prefix);
  if (name.empty()) throw EQDBIndexError(qdb_messages::kNoTempFile);
  return name;
}

std::string IndexFileNameFor(const std::string& data_file_name) {
  std::string folder = DirectoryOf(data_file_name);
  std::string name = FileNameOf(data_file_name);
  name.replace(0, std::min<size_t>(3, name.size()), "QIX");
  return folder.empty() ? name : WithTrailingSlash(folder) + name;
}

bool MoveWorkingFile(const std::string& from, const std::string& target) {
  if (RenamePath(from, target)) return true;
  return MoveFileReplacing(from, target);
}

}  // namespace tw
