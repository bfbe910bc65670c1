// The secret store of the desktop keyring: the Secret Service (GNOME Keyring,
// KeePassXC) or KWallet, reached through QtKeychain. Each call waits for the
// keyring's answer while the Qt event loop runs (user input held back), for
// at most `timeout`; a keyring that has not answered by then counts as none,
// and is not asked again in this run: it could hold up every later call as
// well. Needs the Qt application object; without one no keyring answers.
// User-interface thread only.
#pragma once

#include <chrono>
#include <string>

#include "platform/secret_store.h"

namespace tw {

class KeyringSecretStore : public SecretStore {
 public:
  explicit KeyringSecretStore(std::chrono::milliseconds timeout = std::chrono::seconds(5)) : timeout_(timeout) {}

  SecretRead Read(const SecretName& name) override;
  SecretOutcome Write(const SecretName& name, const std::string& secret) override;
  SecretOutcome Erase(const SecretName& name) override;
  bool Answers() override;

 private:
  struct Answer;
  enum class Action { kRead, kWrite, kErase };
  Answer Run(Action action, const SecretName& name, const std::string& secret = "");

  std::chrono::milliseconds timeout_;
  bool silent_ = false;  // a call went unanswered: no keyring for the rest of the run
};

}  // namespace tw
