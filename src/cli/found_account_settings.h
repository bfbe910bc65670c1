// The --find form of tidewing-cli accounts add: the servers of the given
// address found by the account discovery, printed as JSON. Alone it only
// prints (nothing is created, no password is read); with --yes the user
// confirms the printed settings, guesses included, and the account is
// created with them.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "transport/account_store.h"
#include "transport/discovered_settings.h"

namespace tw::cli {

nlohmann::json DiscoveredSettingsJson(const DiscoveredSettings& found);

// Runs the discovery for form.email. Without --yes it prints what it found
// and returns false. With --yes the found servers,
// security and user name go into `form` (a --user given keeps its value);
// a CliError when they are not complete. Takes --yes from `args`.
bool TakeFoundSettings(CliContext& context, std::vector<std::string>& args, NewAccountForm& form,
                       DiscoveredSettings& found);

// After the account was created with them: writes how it signs in, when
// that is OAuth 2.0, and prints the found settings with "created" naming it.
void FinishFoundAccount(CliContext& context, const std::string& account_name, const DiscoveredSettings& found);

}  // namespace tw::cli
