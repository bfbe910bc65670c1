#include "app/mailbox_home.h"

#include "app/locations.h"
#include "platform/file_system.h"
#include "platform/runtime_folder.h"

namespace tw {
namespace {

// Symbolic links and "." or ".." resolved, so that two spellings of one
// folder compare equal; a folder that does not exist stays as written.
std::string ResolvedFolder(const std::string& folder) {
  return WithTrailingSlash(CanonicalPath(WithoutTrailingSlash(ExpandPath(folder))));
}

bool FolderHolds(const std::string& folder, const std::string& resolved_place) {
  return resolved_place.starts_with(ResolvedFolder(folder));
}

// True when `candidate` is a home whose mail folder holds `resolved_place`.
bool HomeNames(const std::string& candidate, const std::string& resolved_place) {
  Locations locations = LocationsForHome(candidate);
  if (!FileExists(locations.options_file) || locations.mail_folder.empty()) return false;
  return FolderHolds(locations.mail_folder, resolved_place);
}

}  // namespace

std::string HomeOwningMailbox(const std::string& mailbox_path, const std::string& default_home) {
  const std::string place = ResolvedFolder(DirectoryOf(ExpandPath(mailbox_path)));
  for (std::string folder = place;;) {
    if (HomeNames(folder, place)) return WithoutTrailingSlash(folder);
    if (folder == "/") break;
    folder = WithTrailingSlash(DirectoryOf(WithoutTrailingSlash(folder)));
  }
  if (!default_home.empty() && HomeNames(default_home, place)) return WithoutTrailingSlash(default_home);
  return "";
}

}  // namespace tw
