/*
 * Offers file operations by path, without a handle or a layer. The single-step ones call POSIX
 * directly and report failure by their result, leaving the cause in errno; the multi-step ones
 * pass the real disk's layer to the functions of the same name that take a FileLayer. The path
 * helpers work on the text alone, except that ExpandPath reads the current folder for a relative
 * path and TempFolder reads the environment.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_layer.h"
#include "platform/posix_file_layer.h"

namespace tw {

bool FileExists(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts as a file and a dangling link
  // does not.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t FileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

int64_t FileModificationTime(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

bool IsReadOnly(const std::string& path) {
  // A missing file or a folder is not read-only by this test.
  return FileExists(path) && ::access(path.c_str(), W_OK) != 0;
}

bool CreateDirectory(const std::string& path) {
  return ::mkdir(WithoutTrailingSlash(path).c_str(), kPrivateFolderMode) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RemoveDirectory(const std::string& path) {
  return ::rmdir(WithoutTrailingSlash(path).c_str()) == 0;
}

bool RenamePath(const std::string& from, const std::string& to) {
  return ::rename(WithoutTrailingSlash(from).c_str(), WithoutTrailingSlash(to).c_str()) == 0;
}

std::vector<std::string> ListDirectory(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(WithoutTrailingSlash(folder).c_str());
  // A folder that cannot be opened gives the same empty list as one without entries.
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool FsyncFile(const std::string& path) {
  // A read-only descriptor is enough, because fsync flushes the file's data no matter which
  // descriptor wrote it.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool SyncFileSystemOf(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The descriptor only tells the kernel which file system to flush.
  bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

bool FsyncDirectory(const std::string& folder) {
  std::string trimmed = folder.empty() ? "." : WithoutTrailingSlash(folder);
  if (trimmed.empty()) trimmed = "/";
  int fd = ::open(trimmed.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  ::fsync(fd);  // some file systems refuse fsync on folders; that is not an error
  ::close(fd);
  return true;
}

// "a.txt" gives "", "/a.txt" gives "/" and "/d/a.txt" gives "/d". Callers must treat "" as the
// current folder.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // A path that ends in a slash gives "".
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithTrailingSlash(const std::string& path) {
  if (!path.empty() && path.back() == '/') return path;
  return path + "/";
}

std::string WithoutTrailingSlash(const std::string& path) {
  // The length check keeps the root "/" intact. One slash is removed at most, so "a//" becomes
  // "a/".
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

// Resolves "." and ".." in the text alone: the path need not exist, and symbolic links are not
// followed. "/a/./b/../c/" collects a and b, drops b, adds c and gives "/a/c/", with the closing
// slash kept.
std::string ExpandPath(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) absolute = std::string(cwd) + "/" + absolute;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= absolute.size()) {
    size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    std::string part = absolute.substr(start, end - start);
    if (part == "..") {
      // A ".." at the root has nothing to drop and is ignored, so "/../a" gives "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  if (result.empty()) result = "/";
  if (path.size() > 1 && path.back() == '/') result += "/";
  return result;
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR is treated like an unset one.
  std::string folder = (tmp && *tmp) ? tmp : "/tmp";
  return WithTrailingSlash(folder);
}

// The operations of several steps are written once, over the file layer.
namespace {
// Created on first use and then shared by the forwarding functions below.
PosixFileLayer& Disk() {
  static PosixFileLayer disk;
  return disk;
}
}  // namespace

// The extra layer argument selects the FileLayer overload, so these functions do not call
// themselves.
bool CreateDirectories(const std::string& path) { return CreateDirectories(Disk(), path); }
bool RemoveTree(const std::string& path) { return RemoveTree(Disk(), path); }
bool ReadWholeFile(const std::string& path, std::string& contents) { return ReadWholeFile(Disk(), path, contents); }
bool WriteFileAtomically(const std::string& path, const std::string& contents) {
  return WriteFileAtomically(Disk(), path, contents);
}
bool CopyFile(const std::string& from, const std::string& to) { return CopyFile(Disk(), from, to); }
bool MoveFileReplacing(const std::string& from, const std::string& to) { return MoveFileReplacing(Disk(), from, to); }
std::string MakeTempFile(const std::string& prefix, const std::string& folder) {
  // The arguments change places here: prefix first in this function, folder first in the layer's.
  // An empty folder means the temporary folder, whereas the layer's own version would take the
  // current one.
  return MakeTempFile(Disk(), folder.empty() ? TempFolder() : folder, prefix);
}

// Reads errno as it stands now, so it must be called right after the failure, before another call
// can change it.
std::string LastSystemError() { return std::strerror(errno); }

}  // namespace tw
