// Where the project lives on the web: the Help menu and the About window send
// the user there. Everything hangs off one base address, so a move of the
// project is one change.
#pragma once

#include <string>

namespace tw {

inline constexpr const char* kProjectHomePage = "https://github.com/tidewing/tidewing";

// The project's home, where questions and bug reports go, and where new
// versions are announced (a user can watch its releases).
inline std::string ProjectHomePage() { return kProjectHomePage; }
inline std::string ProjectSupportPage() { return std::string(kProjectHomePage) + "/issues"; }
inline std::string ProjectReleasesPage() { return std::string(kProjectHomePage) + "/releases"; }

// The address for mail to the developers.
inline constexpr const char* kProjectMailAddress = "tidewing@users.noreply.github.com";

}  // namespace tw
