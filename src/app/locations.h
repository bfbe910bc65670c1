// Where everything lives: the home folder (the program folder of the settings,
// "$APPDIR"), the settings and log files in it, and the four data folders read
// from [Locations] of the options file. Resolved once at start-up and kept for
// the whole run; tests set their own.
#pragma once

#include <functional>
#include <string>

namespace tw {

struct Locations {
  std::string home;              // with a trailing '/'
  std::string app_dir;           // without it: what "$APPDIR" stands for
  std::string options_file;      // TW35_Options.ini
  std::string accounts_file;     // TW35_Accounts.ini
  std::string contacts_file;     // TW35_Contacts.ini
  std::string signatures_file;   // TW35_Signatures.ini
  std::string incoming_rules_file;
  std::string outgoing_rules_file;
  std::string templates_file;
  std::string temp_info_file;    // TW35_TempInfo.ini
  std::string uidl_file;         // popUIDL.dat
  std::string errors_log, pop3_log, smtp_log;
  // Data folders, "$APPDIR" already replaced; written by the program with a trailing '/'.
  std::string mail_folder;
  std::string attachments_folder;
  std::string signatures_folder;
  std::string contacts_folder;
};

// The file names of a home folder, with the data folders read from its
// options file ([Locations], the defaults of the key table).
Locations LocationsForHome(const std::string& home_folder);

// The locations in use by this process.
const Locations& AppLocations();
void SetAppLocations(const Locations& locations);

// Fills the locations for `home_folder`. When [Locations] Mail is empty,
// `run_wizard` is called (it may write the locations); returns its result,
// else true. The locations are re-read after the wizard.
bool ResolveLocations(const std::string& home_folder, const std::function<bool()>& run_wizard);

// What the first-run wizard does on "&Next" with `folder`, without a window:
// creates the folder, checks it, writes [Locations] and creates the four data
// folders. Returns false (and the text to show) when the folder is not valid.
bool ApplyFirstRunFolder(const std::string& folder, std::string& error_text);

}  // namespace tw
