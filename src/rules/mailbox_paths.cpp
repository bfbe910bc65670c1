/*
 * Builds full mailbox paths from the mail root and tests whether a rule can file into one.
 */
#include "rules/mailbox_paths.h"

#include "app/locations.h"
#include "platform/file_system.h"

namespace tw {

std::string FullMailboxPath(const std::string& relative_path) {
  return WithTrailingSlash(AppLocations().mail_folder) + relative_path;
}

bool MailboxExists(const std::string& full_path) {
  // An empty relative path yields the mail root itself.
  return FileExists(full_path) || IsSpecialMailboxPath(FullMailboxPath(""), full_path);
}

}  // namespace tw
