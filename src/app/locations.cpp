/*
 * Works out the file and folder paths of a home and keeps one set of them for the whole process.
 * Fixed file names are placed in the home folder, while the four data folders can be set in the
 * options file. An empty mail folder marks a home that is not set up, which is what makes
 * ResolveLocations run the wizard. ApplyFirstRunFolder records a chosen folder through
 * WriteDataFolders.
 */
#include "app/locations.h"

#include "app/data_folders.h"
#include "platform/file_system.h"
#include "platform/home_folder.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

Locations& CurrentLocations() {
  // Built at the first call from the default home and its options file. SetAppLocations overwrites
  // this same object, so references from AppLocations() see the new paths.
  static Locations locations = LocationsForHome(DefaultHomeFolder());
  return locations;
}

std::string LocationValue(const IniFile& options, const std::string& key, const std::string& fallback,
                          const std::string& app_dir) {
  return ExpandAppDir(options.ReadString("Locations", key, fallback), app_dir);
}

}  // namespace

Locations LocationsForHome(const std::string& home_folder) {
  Locations result;
  result.app_dir = WithoutTrailingSlash(home_folder);
  result.home = WithTrailingSlash(home_folder);
  result.options_file = result.home + "TW35_Options.ini";
  result.accounts_file = result.home + "TW35_Accounts.ini";
  result.contacts_file = result.home + "TW35_Contacts.ini";
  result.signatures_file = result.home + "TW35_Signatures.ini";
  result.incoming_rules_file = result.home + "TW35_IncomingRules.ini";
  result.outgoing_rules_file = result.home + "TW35_OutgoingRules.ini";
  result.templates_file = result.home + "TW35_Templates.ini";
  result.temp_info_file = result.home + "TW35_TempInfo.ini";
  result.uidl_file = result.home + "popUIDL.dat";
  result.errors_log = result.home + "Errors.log";
  result.pop3_log = result.home + "POP3.log";
  result.smtp_log = result.home + "SMTP.log";
  IniFile options(result.options_file);
  // No fallback here, unlike the other three: ResolveLocations needs the empty value to recognise
  // a first run.
  result.mail_folder = LocationValue(options, "Mail", "", result.app_dir);
  result.contacts_folder = LocationValue(options, "Contacts", result.home + "Contacts", result.app_dir);
  result.attachments_folder = LocationValue(options, "Attachments", result.home + "Attachments", result.app_dir);
  result.signatures_folder = LocationValue(options, "Signatures", result.home + "Signatures", result.app_dir);
  return result;
}

const Locations& AppLocations() { return CurrentLocations(); }

void SetAppLocations(const Locations& locations) { CurrentLocations() = locations; }

bool ResolveLocations(const std::string& home_folder, const std::function<bool()>& run_wizard) {
  CreateDirectories(home_folder);
  // Set before the wizard runs, because WriteDataFolders takes the options file to write from
  // AppLocations().
  SetAppLocations(LocationsForHome(home_folder));
  if (!AppLocations().mail_folder.empty()) return true;
  bool finished = run_wizard && run_wizard();
  // Read again to pick up what the wizard wrote; a finished wizard that left no mail folder still
  // gives false.
  SetAppLocations(LocationsForHome(home_folder));
  return finished && !AppLocations().mail_folder.empty();
}

bool ApplyFirstRunFolder(const std::string& folder, std::string& error_text) {
  std::string trimmed = WithoutTrailingSlash(folder);
  // The proposed folder lies in the user's data folder, which a new account may
  // not have yet: create the missing levels. An existing folder is fine; only
  // the test below counts.
  CreateDirectories(trimmed);
  if (trimmed.empty() || !DirectoryExists(trimmed)) {
    error_text = "The path does not lead to a valid folder!";
    return false;
  }
  return WriteDataFolders(DataFoldersUnder(trimmed), error_text);
}

}  // namespace tw
