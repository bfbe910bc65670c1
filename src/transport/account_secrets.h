// Where an account's secrets (the POP3 and SMTP passwords, the OAuth refresh
// token) are kept: in the desktop keyring when one answers, else protected
// in the accounts file as always. A secret in the keyring leaves its key in
// the file empty, and a key beside it ("PasswordStore", "SMTPPasswordStore",
// "OAuthRefreshTokenStore") says "keyring"; a reader that knows nothing of
// the keyring sees no secret and asks for it. A value in the file always
// wins over the keyring (an older writer may have put it there), and moves
// to the keyring the first time it is read while a keyring answers, by a
// process that holds the home folder's lock (the program, a writing command
// of the tool: another one could lose a change that the program writes
// meanwhile); the file's copy is emptied only after the keyring holds it. A secret in a
// keyring that does not answer reads as none: the user is asked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "platform/password_protection.h"
#include "platform/secret_store.h"

namespace tw {

// The accounts file's key of `purpose`: Password, SMTPPassword, OAuthRefreshToken.
const char* SecretFileKey(SecretPurpose purpose);
// The key that says where it is kept: PasswordStore, ...
std::string SecretPlaceKey(SecretPurpose purpose);
inline constexpr const char* kKeptInKeyring = "keyring";

// The secret of `account`; a readable value in the file moves to the keyring.
StoredPassword ReadAccountSecret(IniFile& file, const std::string& account, SecretPurpose purpose);

// What the accounts file gets when `secret` is stored for `account`: the
// keyring takes it when one answers (the file key then gets ""), else the
// file key gets it protected.
struct SecretPlacement {
  bool stored = true;  // false: it could be stored nowhere (reported); write nothing
  // The file key's new value; nothing leaves it as it is: so it is when an
  // empty secret would replace one that cannot be read, from the file (its
  // key file damaged) or from a keyring that does not answer.
  std::optional<std::string> file_value;
  std::vector<IniValue> place;  // the where-key, when it changes
};
SecretPlacement PlaceAccountSecret(const IniFile& file, const std::string& account, SecretPurpose purpose,
                                   const std::string& secret);

// The keyring items of an account go with it; a keyring that does not
// answer keeps them (they are read only where the file says "keyring").
void EraseAccountSecrets(const std::string& account);
void MoveAccountSecrets(const std::string& old_name, const std::string& new_name);

// The account's name as its section line spells it ("work" finds "Work"):
// the keyring matches names exactly.
std::string StoredAccountName(const IniFile& file, const std::string& account);

}  // namespace tw
