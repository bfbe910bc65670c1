// The Tidewing home folder (the program folder of the settings): every
// TW35_*.ini file, popUIDL.dat and the logs live here. $TIDEWING_HOME when set,
// else $XDG_CONFIG_HOME/tidewing, else ~/.config/tidewing.
#pragma once

#include <string>

namespace tw {

// Without a trailing '/': the value that "$APPDIR" stands for.
std::string DefaultHomeFolder();
// Replaces every "$APPDIR" by `app_dir`, repeating until none is left.
std::string ExpandAppDir(const std::string& text, const std::string& app_dir);

}  // namespace tw
