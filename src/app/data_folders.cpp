/*
 * Turns a base folder into four data folder paths, creates the folders on disk and records them in
 * the options file. The folders come first and the single write of the keys last, so a folder that
 * fails leaves the options file as it was.
 */
#include "app/data_folders.h"

#include <vector>

#include "app/locations.h"
#include "platform/file_system.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"

namespace tw {

DataFolders DataFoldersUnder(const std::string& base) {
  std::string folder = WithTrailingSlash(base);
  return {folder + "Mail/", folder + "Attachments/", folder + "Signatures/", folder + "Contacts/"};
}

bool WriteDataFolders(const DataFolders& folders, std::string& error_text) {
  const Locations& locations = AppLocations();
  std::vector<IniValue> values;
  for (const auto& [key, value] : {std::pair<const char*, const std::string&>{"Mail", folders.mail},
                                   {"Attachments", folders.attachments},
                                   {"Signatures", folders.signatures},
                                   {"Contacts", folders.contacts}}) {
    if (value.empty()) continue;
    std::string folder = ExpandAppDir(value, locations.app_dir);
    bool made = CreateDirectories(WithoutTrailingSlash(folder));
    // Captured before DirectoryExists runs, so that the check cannot replace the system error.
    // That check decides the outcome, not `made`.
    std::string why = made ? "" : ": " + LastSystemError();
    if (!DirectoryExists(folder)) {
      error_text = "The folder '" + folder + "' could not be created" + why + ".";
      return false;
    }
    // The unexpanded value is kept, so "$APPDIR" stays in the file.
    values.push_back({"Locations", key, value});
  }
  IniFile options(locations.options_file);
  if (!values.empty() && !options.WriteValues(values)) {
    error_text = "'" + options.Path() + "' could not be written.";
    return false;
  }
  // Re-reads the file just written, so that AppLocations() shows the new folders.
  SetAppLocations(LocationsForHome(locations.home));
  return true;
}

}  // namespace tw
