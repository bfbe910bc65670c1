// Protection of stored passwords at rest. A protected value is AES-256-GCM
// under a random per-user key kept outside the Tidewing home folder
// ($XDG_DATA_HOME/tidewing/secret.key, mode 0600), so a settings file alone
// does not give a password away. Values in the older scrambled form (decimal
// numbers joined by ",") are still read.
#pragma once

#include <string>

namespace tw {

// The prefix every protected value starts with; the scrambled form never has it.
inline constexpr const char* kProtectedPrefix = "twp1:";
// The fixed offset of the older scrambled form.
inline constexpr int kScrambleOffset = 100;

// Empty in, empty out. On failure to reach the key, returns "" (never clear text).
std::string ProtectPassword(const std::string& password);
// Reads a protected or scrambled value; anything unreadable gives "".
std::string UnprotectPassword(const std::string& stored);

std::string ScramblePassword(const std::string& password);
std::string UnscramblePassword(const std::string& scrambled);

// Where the per-user key lives.
std::string SecretKeyPath();

}  // namespace tw
