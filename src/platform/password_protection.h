// Protection of stored passwords at rest. A protected value is AES-256-GCM
// under a random per-user key kept outside the Tidewing home folder
// ($XDG_DATA_HOME/tidewing/secret.key, mode 0600), so a settings file alone
// does not give a password away. Values in the older scrambled form (decimal
// numbers joined by ",") are still read.
#pragma once

#include <optional>
#include <string>

namespace tw {

// The prefix every protected value starts with; the scrambled form never has it.
inline constexpr const char* kProtectedPrefix = "twp1:";
// The fixed offset of the older scrambled form.
inline constexpr int kScrambleOffset = 100;

// A stored password as read back: the password, or why it cannot be read.
struct StoredPassword {
  std::string password;  // in clear; "" when none is stored or it cannot be read
  // Empty when the password was read or none is stored; otherwise a clause
  // naming the key file, such as "the key file /home/u/.local/share/
  // tidewing/secret.key is damaged (5 bytes instead of 32)", for the
  // caller's own sentence.
  std::string problem;
};

// Empty in, empty out. Nothing when the key cannot be read or made, with
// the reason in `problem` (a clause as above). A key file that is there but
// damaged is never replaced: every value protected with it would be lost.
std::optional<std::string> ProtectPassword(const std::string& password, std::string* problem = nullptr);
// Reads a protected or scrambled value. A protected value that cannot be
// read (its key file missing, damaged or unreadable, or the value itself
// altered) says so; any other unreadable value reads as no password.
StoredPassword ReadStoredPassword(const std::string& stored);
// ReadStoredPassword's password alone.
std::string UnprotectPassword(const std::string& stored);

// What to write for `password` over the value a settings key holds now.
struct PasswordReplacement {
  // Nothing: leave the stored value as it is. So it is when an empty
  // password would replace a stored one that cannot be read (a window shows
  // such a password empty; saving the window must not erase it), and when
  // the password cannot be protected.
  std::optional<std::string> value;
  std::string problem;  // why the password cannot be protected, as above
};
PasswordReplacement ReplacePassword(const std::string& stored, const std::string& password);

std::string ScramblePassword(const std::string& password);
std::string UnscramblePassword(const std::string& scrambled);

// Where the per-user key lives.
std::string SecretKeyPath();

}  // namespace tw
