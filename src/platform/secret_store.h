// The desktop keyring as the program sees it: one secret per home folder,
// account and purpose, read, written and erased by that name. Every call says
// whether a keyring answered at all, so that a caller can keep the secret in
// its own protected file instead. The windowed program and the command-line
// tool install the keyring of the desktop at start-up; until then (and in
// most tests) no keyring answers. User-interface thread only.
#pragma once

#include <string>

namespace tw {

enum class SecretPurpose { kPop3Password, kSmtpPassword, kOAuthRefreshToken };

struct SecretName {
  std::string home;  // the home folder the account belongs to
  std::string account;
  SecretPurpose purpose = SecretPurpose::kPop3Password;
};

enum class SecretOutcome {
  kDone,       // read, stored or erased
  kNotThere,   // the keyring answered: it holds no such item
  kNoKeyring,  // no keyring answered, or it refused: nothing changed
};

struct SecretRead {
  SecretOutcome outcome = SecretOutcome::kNoKeyring;
  std::string secret;  // the bytes as stored, when kDone
};

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  virtual SecretRead Read(const SecretName& name) = 0;
  // Replaces the item, or makes it.
  virtual SecretOutcome Write(const SecretName& name, const std::string& secret) = 0;
  virtual SecretOutcome Erase(const SecretName& name) = 0;
  // Whether a keyring answers now.
  virtual bool Answers() = 0;
};

// No keyring: every call answers kNoKeyring.
class NoSecretStore : public SecretStore {
 public:
  SecretRead Read(const SecretName&) override { return {}; }
  SecretOutcome Write(const SecretName&, const std::string&) override { return SecretOutcome::kNoKeyring; }
  SecretOutcome Erase(const SecretName&) override { return SecretOutcome::kNoKeyring; }
  bool Answers() override { return false; }
};

// The store in use; a NoSecretStore until another one is installed.
SecretStore& CurrentSecretStore();
// Installs `store` (not owned); nullptr goes back to no keyring.
void InstallSecretStore(SecretStore* store);

// How an item is filed, so that a keyring browser (Seahorse, KWallet) shows
// whose it is: the service "Tidewing: Work (POP3 password)" names the account
// and the purpose; the key is the home folder, which keeps the accounts of
// two home folders that share a name apart.
std::string SecretItemService(const SecretName& name);
std::string SecretItemKey(const SecretName& name);

}  // namespace tw
