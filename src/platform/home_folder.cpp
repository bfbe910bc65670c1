#include "platform/home_folder.h"

#include <cstdlib>

#include "platform/file_system.h"
#include "platform/xdg_base_folders.h"

namespace tw {

std::string DefaultHomeFolder() {
  const char* home = std::getenv("TIDEWING_HOME");
  if (home && *home) return WithoutTrailingSlash(ExpandPath(home));
  return StandardHomeFolder();
}

std::string StandardHomeFolder() { return XdgConfigHome() + "/tidewing"; }

std::string ProposedDataFolder() { return XdgDataHome() + "/Corvane Tidewing"; }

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
