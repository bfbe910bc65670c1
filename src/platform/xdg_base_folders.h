// The XDG base folders of the user (the freedesktop.org base directory
// rules): a variable counts only when it holds an absolute path; otherwise
// the folder under $HOME that the rules name. Paths come without a
// trailing '/'.
#pragma once

#include <string>
#include <vector>

namespace tw {

// $HOME, or /tmp when it is not set.
std::string UserHomeFolder();
// $XDG_DATA_HOME, else ~/.local/share.
std::string XdgDataHome();
// $XDG_CONFIG_HOME, else ~/.config.
std::string XdgConfigHome();
// $XDG_DATA_DIRS, else /usr/local/share and /usr/share; entries that are not
// absolute are left out.
std::vector<std::string> XdgDataDirs();
// $XDG_CONFIG_DIRS, else /etc/xdg.
std::vector<std::string> XdgConfigDirs();

}  // namespace tw
