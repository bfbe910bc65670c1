// The start-up password check: the typed text against [Options] StartupPwd,
// case-sensitively and exactly (a UTF-8 password also matches the Windows-1252
// bytes an older settings file holds). A wrong password is reported; the caller then
// ends the program.
#pragma once

#include <string>

namespace tw {

inline constexpr const char* kWrongStartupPasswordText = "The password is incorrect. Tidewing will now quit.";

bool StartupPasswordRequired();
bool CheckStartupPassword(const std::string& typed);

}  // namespace tw
