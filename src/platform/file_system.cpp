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
#include <ftw.h>

namespace tw {
namespace {

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  return ::remove(path);
}

// The permission bits of an existing file, or `fallback` when there is none.
mode_t ModeOr(const std::string& path, mode_t fallback) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : fallback;
}

// Creates (or truncates) `path` for writing with exactly `mode`: the mode
// given to open() passes through the process's umask, fchmod does not.
int CreateWithMode(const std::string& path, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd >= 0 && ::fchmod(fd, mode) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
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
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

bool IsReadOnly(const std::string& path) {
  return FileExists(path) && ::access(path.c_str(), W_OK) != 0;
}

bool CreateDirectory(const std::string& path) {
  return ::mkdir(WithoutTrailingSlash(path).c_str(), kPrivateFolderMode) == 0;
}

bool CreateDirectories(const std::string& path) {
  std::string trimmed = WithoutTrailingSlash(path);
  if (trimmed.empty() || DirectoryExists(trimmed)) return !trimmed.empty();
  for (size_t pos = trimmed.find('/', 1); pos != std::string::npos;
       pos = trimmed.find('/', pos + 1)) {
    std::string part = trimmed.substr(0, pos);
    if (!DirectoryExists(part) && ::mkdir(part.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST)
      return false;
  }
  return (::mkdir(trimmed.c_str(), kPrivateFolderMode) == 0 || errno == EEXIST) && DirectoryExists(trimmed);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RemoveDirectory(const std::string& path) {
  return ::rmdir(WithoutTrailingSlash(path).c_str()) == 0;
}

bool RemoveTree(const std::string& path) {
  std::string trimmed = WithoutTrailingSlash(path);
  if (!DirectoryExists(trimmed)) return RemoveFile(trimmed);
  return ::nftw(trimmed.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

bool RenamePath(const std::string& from, const std::string& to) {
  return ::rename(WithoutTrailingSlash(from).c_str(), WithoutTrailingSlash(to).c_str()) == 0;
}

std::vector<std::string> ListDirectory(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(WithoutTrailingSlash(folder).c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadWholeFile(const std::string& path, std::string& contents) {
  contents.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) contents.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (got == 0) break;
    contents.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return ok;
}

bool FsyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool SyncFileSystemOf(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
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

bool WriteFileAtomically(const std::string& path, const std::string& contents) {
  std::string folder = DirectoryOf(path);
  std::string temp = (folder.empty() ? std::string(".") : folder) + "/." + FileNameOf(path) + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, ModeOr(path, kPrivateFileMode)) == 0;
  ok = ok && WriteAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(name.data(), path.c_str()) == 0;
  if (!ok) {
    int saved = errno;
    ::unlink(name.data());
    errno = saved;
    return false;
  }
  FsyncDirectory(folder);
  return true;
}

namespace {

bool CopyFileWithMode(const std::string& from, const std::string& to, mode_t mode) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = CreateWithMode(to, mode);
  if (out < 0) {
    ::close(in);
    return false;
  }
  std::vector<char> buffer(1 << 20);
  bool ok = true;
  for (;;) {
    ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    if (!WriteAll(out, buffer.data(), static_cast<size_t>(got))) {
      ok = false;
      break;
    }
  }
  ok = ok && ::fsync(out) == 0;
  ok = (::close(out) == 0) && ok;
  ::close(in);
  return ok;
}

}  // namespace

bool CopyFile(const std::string& from, const std::string& to) {
  return CopyFileWithMode(from, to, ModeOr(to, kPrivateFileMode));
}

bool MoveFileReplacing(const std::string& from, const std::string& to) {
  // What replaces a file takes over its mode; a file moved to a new place
  // keeps its own.
  const mode_t mode = ModeOr(to, ModeOr(from, kPrivateFileMode));
  FsyncFile(from);
  const bool mode_set = ModeOr(from, mode) == mode || ::chmod(from.c_str(), mode) == 0;
  if (mode_set && ::rename(from.c_str(), to.c_str()) == 0) {
    FsyncDirectory(DirectoryOf(to));
    return true;
  }
  if (errno != EXDEV) return false;
  std::string temp = to + ".partial";
  if (!CopyFileWithMode(from, temp, mode)) {
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), to.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  FsyncDirectory(DirectoryOf(to));
  ::unlink(from.c_str());
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithTrailingSlash(const std::string& path) {
  if (!path.empty() && path.back() == '/') return path;
  return path + "/";
}

std::string WithoutTrailingSlash(const std::string& path) {
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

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
  std::string folder = (tmp && *tmp) ? tmp : "/tmp";
  return WithTrailingSlash(folder);
}

std::string MakeTempFile(const std::string& prefix, const std::string& folder) {
  std::string base = folder.empty() ? TempFolder() : WithTrailingSlash(folder);
  std::string pattern = base + prefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return "";
  ::close(fd);
  return std::string(name.data());
}

std::string LastSystemError() { return std::strerror(errno); }

}  // namespace tw
