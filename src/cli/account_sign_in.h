// Signing an account in with OAuth 2.0 from tidewing-cli: the provider by
// name (its client id checked before anything starts), and the sign-in
// itself, which prints the address to open (on standard output, or on
// standard error under --json so the output stays JSON), opens the browser
// unless told not to, and waits up to five minutes for the redirect.
#pragma once

#include <string>

#include "cli/cli_command.h"
#include "transport/oauth_providers.h"

namespace tw::cli {

// The provider named `name`; throws a usage error (2) when it is unknown.
OAuthProvider KnownOAuthProvider(const std::string& name);
// Throws CliError when the provider has no client id to sign in with.
void RequireClientId(const OAuthProvider& provider);
// Both of the above.
OAuthProvider ProviderForSignIn(const std::string& name);
// Runs the sign-in; returns the refresh token. Throws CliError on failure.
std::string SignInFromCli(CliContext& context, const OAuthProvider& provider, const std::string& address,
                          bool open_browser);

}  // namespace tw::cli
