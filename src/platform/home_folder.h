// The Tidewing home folder (the program folder of the settings): every
// TW35_*.ini file, popUIDL.dat and the logs live here. $TIDEWING_HOME when set,
// else $XDG_CONFIG_HOME/tidewing, else ~/.config/tidewing.
#pragma once

#include <string>

namespace tw {

// Without a trailing '/': the value that "$APPDIR" stands for.
std::string DefaultHomeFolder();
// The home of a user who never chose one, whatever $TIDEWING_HOME says:
// $XDG_CONFIG_HOME/tidewing, else ~/.config/tidewing.
std::string StandardHomeFolder();
// Where the first-run wizard proposes to keep the mail and the other data:
// $XDG_DATA_HOME/Corvane Tidewing, else ~/.local/share/Corvane Tidewing.
std::string ProposedDataFolder();
// Replaces every "$APPDIR" by `app_dir`, repeating until none is left.
std::string ExpandAppDir(const std::string& text, const std::string& app_dir);

}  // namespace tw
