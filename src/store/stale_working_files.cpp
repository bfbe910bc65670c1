/*
 * Walks the mail tree from its root and deletes the engine's leftover files, adding up what each
 * folder's subfolders gave.
 */
#include "store/stale_working_files.h"

#include "platform/file_system.h"
#include "qdb/working_files.h"
#include "store/folder_tree.h"

namespace tw {
namespace {

// As deep as the folder tree itself goes.
constexpr int kMaxFolderDepth = 64;

int CleanFolder(const std::string& folder, int depth) {
  int removed = 0;
  for (const std::string& name : ListDirectory(folder)) {
    const std::string path = folder + name;
    // A file in use fails the test before RemoveFile is reached, and one that cannot be removed is
    // not counted.
    if (IsWorkingFileName(name) && FileExists(path) && !WorkingFileInUse(folder, name) && RemoveFile(path)) ++removed;
    // The root has depth 0, so folders at depth 64 are still cleaned.
    if (name.ends_with(kFolderExtension) && depth < kMaxFolderDepth && DirectoryExists(path))
      removed += CleanFolder(WithTrailingSlash(path), depth + 1);
  }
  return removed;
}

}  // namespace

int RemoveStaleWorkingFiles(const std::string& mail_root) {
  if (mail_root.empty() || !DirectoryExists(mail_root)) return 0;
  return CleanFolder(WithTrailingSlash(ExpandPath(mail_root)), 0);
}

}  // namespace tw
