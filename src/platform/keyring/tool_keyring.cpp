/*
 * Owns a Qt application object and a keyring store as one unit, and registers the store for as
 * long as that unit lives.
 */
#include "platform/keyring/tool_keyring.h"

#include <QCoreApplication>
#include <clocale>
#include <string>

#include "platform/keyring/keyring_secret_store.h"

namespace tw {
namespace {

// The application object keeps references to these, so they must outlive it.
int qt_argc = 1;
char qt_program_name[] = "tidewing-cli";
char* qt_argv[] = {qt_program_name, nullptr};

}  // namespace

struct ToolKeyring::Parts {
  Parts() {
    // Copied, since a later setlocale call may overwrite the returned text.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    application = std::make_unique<QCoreApplication>(qt_argc, qt_argv);
    std::setlocale(LC_ALL, locale.c_str());
  }
  std::unique_ptr<QCoreApplication> application;
  KeyringSecretStore store;
};

ToolKeyring::ToolKeyring() : parts_(std::make_unique<Parts>()) { InstallSecretStore(&parts_->store); }

ToolKeyring::~ToolKeyring() { InstallSecretStore(nullptr); }

}  // namespace tw
