#include "platform/home_folder.h"

#include <cstdlib>

#include "platform/file_system.h"

namespace tw {

namespace {

// $variable when set, else the user's home folder followed by `fallback`.
std::string XdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && *value) return WithoutTrailingSlash(value);
  const char* user_home = std::getenv("HOME");
  return std::string(user_home && *user_home ? user_home : "/tmp") + fallback;
}

}  // namespace

std::string DefaultHomeFolder() {
  const char* home = std::getenv("TIDEWING_HOME");
  if (home && *home) return WithoutTrailingSlash(ExpandPath(home));
  return StandardHomeFolder();
}

std::string StandardHomeFolder() { return XdgFolder("XDG_CONFIG_HOME", "/.config") + "/tidewing"; }

std::string ProposedDataFolder() { return XdgFolder("XDG_DATA_HOME", "/.local/share") + "/Corvane Tidewing"; }

std::string ExpandAppDir(const std::string& text, const std::string& app_dir) {
  static const std::string kToken = "$APPDIR";
  std::string result = text;
  if (app_dir.find(kToken) != std::string::npos) {
    // Repeating would never end: replace each original occurrence once.
    size_t at = 0;
    while ((at = result.find(kToken, at)) != std::string::npos) {
      result.replace(at, kToken.size(), app_dir);
      at += app_dir.size();
    }
    return result;
  }
  // Each round removes one token; a token can only re-form from text that was
  // already there, so this ends.
  for (size_t at = result.find(kToken); at != std::string::npos; at = result.find(kToken))
    result.replace(at, kToken.size(), app_dir);
  return result;
}

}  // namespace tw
