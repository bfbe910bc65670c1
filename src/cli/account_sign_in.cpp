/*
 * Resolves a provider name and runs the browser sign-in, turning the failures it detects into
 * CliError: code 2 for an unknown name, 1 for the others. ProviderForSignIn belongs before
 * SignInFromCli, which does not check the client id itself.
 */
#include "cli/account_sign_in.h"

#include <ostream>

#include "transport/oauth_sign_in.h"

namespace tw::cli {

OAuthProvider KnownOAuthProvider(const std::string& name) {
  std::optional<OAuthProvider> provider = FindOAuthProvider(name);
  if (!provider) {
    std::string known;
    // The separator goes before each name but the first, giving "a, b".
    for (const OAuthProvider& listed : OAuthProviders()) known += (known.empty() ? "" : ", ") + listed.name;
    throw CliError{"unknown OAuth provider '" + name + "' (known: " + known + ")", 2};
  }
  return *provider;
}

void RequireClientId(const OAuthProvider& provider) {
  if (!provider.HasClientId()) throw CliError{kNoClientIdText, 1};
}

OAuthProvider ProviderForSignIn(const std::string& name) {
  OAuthProvider provider = KnownOAuthProvider(name);
  RequireClientId(provider);
  return provider;
}

std::string SignInFromCli(CliContext& context, const OAuthProvider& provider, const std::string& address,
                          bool open_browser) {
  SignInOptions options;
  options.login_hint = address;
  options.open_browser = open_browser;
  options.show_address = [&context, &provider](const std::string& url) {
    std::ostream& out = context.json ? *context.err : *context.out;
    // Flushed at once, because the sign-in goes on waiting for the browser and a buffered address
    // might not be seen in time.
    out << "Open this address in a web browser to sign in to " << provider.name << ":\n" << url << "\n"
        << std::flush;
  };
  SignInResult result = SignInWithBrowser(provider, options);
  if (result.status == SignInStatus::kCancelled) throw CliError{"the sign-in was cancelled", 1};
  if (result.status != SignInStatus::kSignedIn) throw CliError{result.error, 1};
  return result.tokens.refresh_token;
}

}  // namespace tw::cli
