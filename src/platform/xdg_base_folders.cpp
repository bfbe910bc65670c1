/*
 * Derives the user's home and the XDG folders from the environment, which is read anew on each
 * call. Single folders fall back to a path under UserHomeFolder, while the folder lists are split
 * at colons and fall back to fixed system paths.
 */
#include "platform/xdg_base_folders.h"

#include <cstdlib>

#include "platform/file_system.h"

namespace tw {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string BaseFolder(const char* variable, const char* under_home) {
  const std::string value = Environment(variable);
  if (IsAbsolute(value)) return WithoutTrailingSlash(value);
  return UserHomeFolder() + under_home;
}

// The fallback applies to an unset or empty variable; one that holds only relative entries gives
// an empty list.
std::vector<std::string> BaseFolderList(const char* variable, const char* fallback) {
  std::string value = Environment(variable);
  if (value.empty()) value = fallback;
  std::vector<std::string> folders;
  size_t start = 0;
  // "/a::b" splits into "/a", "" and "b", and only "/a" is kept. After the last entry start is one
  // past the size, which ends the loop.
  while (start <= value.size()) {
    size_t end = value.find(':', start);
    if (end == std::string::npos) end = value.size();
    const std::string folder = value.substr(start, end - start);
    if (IsAbsolute(folder)) folders.push_back(WithoutTrailingSlash(folder));
    start = end + 1;
  }
  return folders;
}

}  // namespace

std::string UserHomeFolder() {
  const std::string home = Environment("HOME");
  return home.empty() ? "/tmp" : WithoutTrailingSlash(home);
}

std::string XdgDataHome() { return BaseFolder("XDG_DATA_HOME", "/.local/share"); }
std::string XdgConfigHome() { return BaseFolder("XDG_CONFIG_HOME", "/.config"); }
std::vector<std::string> XdgDataDirs() { return BaseFolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"); }
std::vector<std::string> XdgConfigDirs() { return BaseFolderList("XDG_CONFIG_DIRS", "/etc/xdg"); }

}  // namespace tw
