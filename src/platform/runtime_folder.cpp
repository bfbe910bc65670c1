/*
 * Returns the folder the environment names when it exists, and otherwise makes or reuses one under
 * the temporary folder after checking it.
 */
#include "platform/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/file_system.h"

namespace tw {
namespace {

std::string PrivateFallbackFolder(std::string& error) {
  std::string folder = TempFolder() + "tidewing-runtime-" + std::to_string(::geteuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = folder + ": " + LastSystemError();
    return "";
  }
  struct stat info {};
  // lstat looks at a symbolic link itself, so a link under this name fails the S_ISDIR test below.
  if (::lstat(folder.c_str(), &info) != 0) {
    error = folder + ": " + LastSystemError();
    return "";
  }
  // An existing folder gets past mkdir, so its mode is tested here: 0700 passes, 0750 leaves 050
  // and is refused.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
    error = folder + " is not a private folder of this user";
    return "";
  }
  return folder;
}

}  // namespace

std::string UserRuntimeFolder(std::string& error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && DirectoryExists(runtime)) return WithoutTrailingSlash(runtime);
  return PrivateFallbackFolder(error);
}

std::string CanonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

}  // namespace tw
