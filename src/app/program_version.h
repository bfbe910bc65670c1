// The program's version, written once. The windows, the X-Mailer-Version
// header, `tidewing-cli --version` and the package all take it from here
// (CMakeLists.txt reads the number and the date from this file).
#pragma once

#define TIDEWING_VERSION "3.57"
#define TIDEWING_RELEASE_DATE "2026-12-15"

namespace tw {

// As the About window shows it.
inline constexpr const char* kProgramVersion = "v" TIDEWING_VERSION;
inline constexpr const char* kProgramReleaseDate = TIDEWING_RELEASE_DATE;

}  // namespace tw
