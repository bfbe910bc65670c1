/*
 * Decides, for each secret of an account, whether the keyring or the accounts file holds it, and
 * keeps the two in step. Reading looks in the file first and may move what it finds to the
 * keyring; storing tries the keyring first and falls back to protected text. PlaceAccountSecret
 * changes the keyring at once but only returns the file changes, which the caller must write.
 * Keyring items are found by home folder, account name and purpose, so renaming or deleting an
 * account has to handle them separately.
 */
#include "transport/account_secrets.h"

#include "app/error_report.h"
#include "app/locations.h"
#include "platform/home_lock.h"
#include "platform/runtime_folder.h"

namespace tw {
namespace {

// Erasing and moving walk this list; a purpose left out of it would keep its keyring item under
// the old or deleted name.
constexpr SecretPurpose kPurposes[] = {SecretPurpose::kPop3Password, SecretPurpose::kSmtpPassword,
                                       SecretPurpose::kOAuthRefreshToken};

// The home folder is part of the name, so accounts called alike in two homes do not share a
// secret.
SecretName NameOf(const std::string& account, SecretPurpose purpose) {
  return {CanonicalPath(AppLocations().home), account, purpose};
}

void MoveToKeyring(IniFile& file, const std::string& account, SecretPurpose purpose, const std::string& secret) {
  if (!HomeLockHeldHere(AppLocations().home)) return;
  if (CurrentSecretStore().Write(NameOf(StoredAccountName(file, account), purpose), secret) != SecretOutcome::kDone)
    return;
  // Emptying the file's value and marking the keyring go in one call, after the keyring has taken
  // the secret; on any earlier return the file's copy stays.
  file.WriteValues({{account, SecretFileKey(purpose), ""}, {account, SecretPlaceKey(purpose), kKeptInKeyring}});
}

}  // namespace

const char* SecretFileKey(SecretPurpose purpose) {
  switch (purpose) {
    case SecretPurpose::kPop3Password:
      return "Password";
    case SecretPurpose::kSmtpPassword:
      return "SMTPPassword";
    case SecretPurpose::kOAuthRefreshToken:
      return "OAuthRefreshToken";
  }
  return "Password";
}

std::string SecretPlaceKey(SecretPurpose purpose) { return std::string(SecretFileKey(purpose)) + "Store"; }

std::string StoredAccountName(const IniFile& file, const std::string& account) {
  for (const std::string& section : file.ReadSections()) {
    if (IniFile::NamesEqual(section, account)) return section;
  }
  // No section matches, so the caller's spelling is used.
  return account;
}

StoredPassword ReadAccountSecret(IniFile& file, const std::string& account, SecretPurpose purpose) {
  const std::string stored = file.ReadString(account, SecretFileKey(purpose), "");
  if (!stored.empty()) {
    StoredPassword secret = ReadStoredPassword(stored);
    // A value that cannot be read gives an empty password and stays in the file; its problem is
    // handed back to the caller.
    if (!secret.password.empty()) MoveToKeyring(file, account, purpose, secret.password);
    return secret;
  }
  if (file.ReadString(account, SecretPlaceKey(purpose), "") != kKeptInKeyring) return {};
  SecretRead read = CurrentSecretStore().Read(NameOf(StoredAccountName(file, account), purpose));
  if (read.outcome != SecretOutcome::kDone) return {};
  return {read.secret, ""};
}

SecretPlacement PlaceAccountSecret(const IniFile& file, const std::string& account, SecretPurpose purpose,
                                   const std::string& secret) {
  const std::string stored = file.ReadString(account, SecretFileKey(purpose), "");
  const std::string place_key = SecretPlaceKey(purpose);
  const bool in_keyring = file.ReadString(account, place_key, "") == kKeptInKeyring;
  SecretStore& store = CurrentSecretStore();
  const SecretName name = NameOf(StoredAccountName(file, account), purpose);
  SecretPlacement placement;
  // If the keyring refuses the secret, control falls through to the file.
  if (!secret.empty() && store.Write(name, secret) == SecretOutcome::kDone) {
    placement.file_value = "";
    if (!in_keyring) placement.place.push_back({account, place_key, kKeptInKeyring});
    return placement;
  }
  // An empty secret over one in the keyring: cleared, or shown empty because
  // the keyring did not answer when it was read; only a keyring that answers
  // now can tell. A value in the file wins either way.
  if (secret.empty() && in_keyring && store.Erase(name) == SecretOutcome::kNoKeyring && stored.empty())
    return placement;
  PasswordReplacement replacement = ReplacePassword(stored, secret);
  if (!replacement.problem.empty()) {
    ReportError("The password of the account '" + account + "' cannot be stored: " + replacement.problem + ".");
    placement.stored = false;
    return placement;
  }
  placement.file_value = replacement.value;
  // The secret now lives in the file, so a leftover "keyring" mark is cleared; without a new file
  // value the mark stays as well.
  if (in_keyring && replacement.value) placement.place.push_back({account, place_key, ""});
  return placement;
}

void EraseAccountSecrets(const std::string& account) {
  for (SecretPurpose purpose : kPurposes) CurrentSecretStore().Erase(NameOf(account, purpose));
}

void MoveAccountSecrets(const std::string& old_name, const std::string& new_name) {
  SecretStore& store = CurrentSecretStore();
  for (SecretPurpose purpose : kPurposes) {
    SecretRead read = store.Read(NameOf(old_name, purpose));
    if (read.outcome != SecretOutcome::kDone) continue;
    // The old item is erased only once the new one is written, so a failed write does not lose the
    // secret.
    if (store.Write(NameOf(new_name, purpose), read.secret) == SecretOutcome::kDone)
      store.Erase(NameOf(old_name, purpose));
  }
}

}  // namespace tw
