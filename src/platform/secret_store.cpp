/*
 * Keeps one pointer for the whole process to the keyring in use, with a static stand-by that
 * answers when it is null.
 */
#include "platform/secret_store.h"

namespace tw {
namespace {

NoSecretStore& NoKeyring() {
  static NoSecretStore store;
  return store;
}

SecretStore* installed_store = nullptr;

const char* PurposeText(SecretPurpose purpose) {
  switch (purpose) {
    case SecretPurpose::kPop3Password:
      return "POP3 password";
    case SecretPurpose::kSmtpPassword:
      return "SMTP password";
    case SecretPurpose::kOAuthRefreshToken:
      return "OAuth refresh token";
  }
  return "secret";
}

}  // namespace

SecretStore& CurrentSecretStore() { return installed_store ? *installed_store : NoKeyring(); }

// The pointer is not owned, so a store must be replaced here before it is destroyed.
void InstallSecretStore(SecretStore* store) { installed_store = store; }

std::string SecretItemService(const SecretName& name) {
  return "Tidewing: " + name.account + " (" + PurposeText(name.purpose) + ")";
}

std::string SecretItemKey(const SecretName& name) { return name.home; }

}  // namespace tw
