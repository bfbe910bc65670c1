#include "store/home_setup.h"

#include <exception>

#include "app/locations.h"
#include "platform/file_system.h"
#include "qdb/database_file.h"
#include "store/special_mailboxes.h"

namespace tw {
namespace {

bool CreateMissingSpecialMailboxes(std::string& error_text) {
  const std::string& mail_folder = AppLocations().mail_folder;
  if (mail_folder.empty()) return true;
  for (SpecialMailbox mailbox : kSpecialMailboxes) {
    std::string path = SpecialMailboxPath(mail_folder, mailbox);
    if (FileExists(path)) continue;
    try {
      CreateEmptyDatabaseFile(path);
    } catch (const std::exception& error) {
      error_text = "The mailbox '" + path + "' could not be created: " + error.what();
      return false;
    }
  }
  return true;
}

}  // namespace

bool SetUpDataFolders(const DataFolders& folders, std::string& error_text) {
  return WriteDataFolders(folders, error_text) && CreateMissingSpecialMailboxes(error_text);
}

bool SetUpFirstRunFolder(const std::string& folder, std::string& error_text) {
  return ApplyFirstRunFolder(folder, error_text) && CreateMissingSpecialMailboxes(error_text);
}

}  // namespace tw
