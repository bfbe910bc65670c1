/*
 * Builds the multi-step file operations from the primitives of a FileLayer. Whole-file writes and
 * moves share one pattern: put the complete contents on disk, rename them over the target, then
 * sync the folder so that the new name lasts. Interrupted at any step, the target therefore holds
 * either its old contents or all of the new. Several functions decide their next step from errno,
 * so nothing may disturb it between a failing call and the test.
 */
#include "platform/file_layer.h"

#include <cerrno>
#include <random>
#include <vector>

#include "platform/file_system.h"

namespace tw {
namespace {

constexpr size_t kCopyBufferSize = 1 << 20;

bool WriteWhole(OpenFile& file, const std::string& contents) {
  return file.Write(contents.data(), contents.size());
}

// Closes `file` and removes `path` keeping the errno of the failure that
// made the caller give up.
void Abandon(FileLayer& layer, std::unique_ptr<OpenFile>& file, const std::string& path) {
  const int saved = errno;
  if (file) file->Close();
  file.reset();
  layer.RemoveFile(path);
  errno = saved;
}

unsigned PermissionsOr(FileLayer& layer, const std::string& path, unsigned fallback) {
  const int permissions = layer.PermissionsOf(path);
  return permissions >= 0 ? static_cast<unsigned>(permissions) : fallback;
}

// Succeeds only when the size was known, exactly that many bytes were copied, and both sync and
// close worked. The size is taken once at the start, so a source that shrinks meanwhile makes the
// copy fail.
bool CopyWithPermissions(FileLayer& layer, const std::string& from, const std::string& to, unsigned permissions) {
  std::unique_ptr<OpenFile> in = layer.Open(from, FileLayer::OpenMode::kRead);
  if (!in) return false;
  std::unique_ptr<OpenFile> out = layer.Open(to, FileLayer::OpenMode::kCreate, permissions);
  if (!out) return false;
  const int64_t size = in->Size();
  bool ok = size >= 0 && in->CopyTo(*out, size) == size && out->Sync();
  // Close stands first so that it runs even when the copy has already failed.
  ok = out->Close() && ok;
  return ok;
}

std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // One generator per thread, so threads need no lock.
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  // The array holds 62 characters and a terminating zero, so sizeof is 63 and the last valid index
  // is 61.
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(6, 'X');
  for (char& letter : suffix) letter = kLetters[pick(generator)];
  return suffix;
}

}  // namespace

int64_t OpenFile::CopyTo(OpenFile& target, int64_t length) {
  std::vector<char> buffer(kCopyBufferSize);
  int64_t done = 0;
  while (done < length) {
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(length - done, static_cast<int64_t>(buffer.size())));
    const int64_t got = Read(buffer.data(), wanted);
    if (got < 0) return -1;
    if (got == 0) break;
    if (!target.Write(buffer.data(), static_cast<size_t>(got))) return -1;
    done += got;
  }
  return done;
}

bool ReadWholeFile(FileLayer& layer, const std::string& path, std::string& contents) {
  contents.clear();
  std::unique_ptr<OpenFile> file = layer.Open(path, FileLayer::OpenMode::kRead);
  if (!file) return false;
  const int64_t size = file->Size();
  // The size only saves reallocations; the loop reads to the end of the file whatever it says.
  if (size > 0) contents.reserve(static_cast<size_t>(size));
  std::vector<char> buffer(65536);
  for (;;) {
    const int64_t got = file->Read(buffer.data(), buffer.size());
    if (got < 0) return false;
    if (got == 0) return true;
    contents.append(buffer.data(), static_cast<size_t>(got));
  }
}

std::string MakeTempFile(FileLayer& layer, const std::string& folder, const std::string& prefix) {
  const std::string base = WithTrailingSlash(folder.empty() ? std::string(".") : folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = base + prefix + RandomSuffix();
    std::unique_ptr<OpenFile> file = layer.Open(path, FileLayer::OpenMode::kCreateNew);
    // The file is closed at once but stays on disk, empty, to hold the name for the caller.
    if (file) return file->Close() ? path : "";
    // Only a name that is already taken is worth another try; other errors would most likely
    // repeat.
    if (errno != EEXIST) return "";
  }
  return "";
}

bool WriteFileAtomically(FileLayer& layer, const std::string& path, const std::string& contents) {
  const std::string folder = DirectoryOf(path);
  // The temporary file sits in the target's own folder because a rename cannot cross file systems.
  // For "/d/a.txt" its path begins "/d/.a.txt.".
  const std::string temp = MakeTempFile(layer, folder, "." + FileNameOf(path) + ".");
  if (temp.empty()) return false;
  std::unique_ptr<OpenFile> file =
      layer.Open(temp, FileLayer::OpenMode::kCreate, PermissionsOr(layer, path, kPrivateFileMode));
  // The contents must be synced before the rename, or a power cut could leave the new name on
  // incomplete data.
  bool ok = file && WriteWhole(*file, contents) && file->Sync();
  if (ok) ok = file->Close();
  if (ok) ok = layer.Rename(temp, path);
  if (!ok) {
    Abandon(layer, file, temp);
    return false;
  }
  // The target is already replaced here, so the result of this sync does not change the return
  // value.
  layer.SyncDirectory(folder.empty() ? "." : folder);
  return true;
}

bool CopyFile(FileLayer& layer, const std::string& from, const std::string& to) {
  return CopyWithPermissions(layer, from, to, PermissionsOr(layer, to, kPrivateFileMode));
}

bool MoveFileReplacing(FileLayer& layer, const std::string& from, const std::string& to) {
  // What replaces a file takes over its mode; a file moved to a new place
  // keeps its own.
  const unsigned permissions = PermissionsOr(layer, to, PermissionsOr(layer, from, kPrivateFileMode));
  const std::string folder = DirectoryOf(to).empty() ? "." : DirectoryOf(to);
  layer.SyncFile(from);
  // The mode is set before the rename, so the file never appears under its new name with the old
  // one. A source whose mode cannot be read counts as matching.
  const bool permissions_set =
      PermissionsOr(layer, from, permissions) == permissions || layer.SetPermissions(from, permissions);
  if (permissions_set && layer.Rename(from, to)) {
    layer.SyncDirectory(folder);
    return true;
  }
  // Only a move between file systems goes on to the copy.
  if (errno != EXDEV) return false;
  // The copy is made beside the target, where a rename works again and replaces the target in one
  // step.
  const std::string temp = to + ".partial";
  std::unique_ptr<OpenFile> none;
  if (!CopyWithPermissions(layer, from, temp, permissions) || !layer.Rename(temp, to)) {
    Abandon(layer, none, temp);
    return false;
  }
  layer.SyncDirectory(folder);
  // The source goes last, once the new name has been synced, so an interruption leaves at least
  // one full copy.
  layer.RemoveFile(from);
  return true;
}

bool CreateDirectories(FileLayer& layer, const std::string& path) {
  const std::string trimmed = WithoutTrailingSlash(path);
  // An empty path fails, and a folder that already exists succeeds at once.
  if (trimmed.empty() || layer.DirectoryExists(trimmed)) return !trimmed.empty();
  // Starting at 1 skips the leading slash: "/a/b/c" tries "/a" and "/a/b" here, and the last line
  // creates "/a/b/c".
  for (size_t pos = trimmed.find('/', 1); pos != std::string::npos; pos = trimmed.find('/', pos + 1)) {
    const std::string part = trimmed.substr(0, pos);
    // EEXIST is accepted because another process may create the folder between the check and the
    // call.
    if (!layer.DirectoryExists(part) && !layer.CreateDirectory(part) && errno != EEXIST) return false;
  }
  // EEXIST may also come from a plain file of that name, so the final check insists on a folder.
  return (layer.CreateDirectory(trimmed) || errno == EEXIST) && layer.DirectoryExists(trimmed);
}

bool RemoveTree(FileLayer& layer, const std::string& path) {
  const std::string trimmed = WithoutTrailingSlash(path);
  // Unlinking first never follows a link to a folder: only a real folder
  // (EISDIR) is entered.
  if (layer.RemoveFile(trimmed)) return true;
  if (errno != EISDIR) return false;
  bool ok = true;
  // The recursive call stands before `ok`, so the remaining entries are still removed after one
  // fails.
  for (const std::string& name : layer.ListDirectory(trimmed)) ok = RemoveTree(layer, trimmed + "/" + name) && ok;
  return layer.RemoveDirectory(trimmed) && ok;
}

}  // namespace tw
