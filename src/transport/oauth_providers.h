// The OAuth 2.0 providers Tidewing can sign in with, kept as data: their
// endpoints, the scopes a mail client asks for, the address domains and
// mail exchanger names that belong to them, and their mail servers.
//
// A native application's client id is not a secret, but it must be
// registered with the provider by whoever ships the program. The table is
// built with empty ids; a packager sets them at build time
// (-DTIDEWING_MICROSOFT_CLIENT_ID=..., -DTIDEWING_GOOGLE_CLIENT_ID=...) and
// a user can set or override them in the options file:
//
//   [OAuth]
//   MicrosoftClientId=...
//   GoogleClientId=...
//   GoogleClientSecret=...   (Google asks desktop clients for one; not secret)
//
// A section [OAuthProvider NAME] of the options file adds a provider of the
// user's own (a self-hosted server) with the keys AuthorizationEndpoint,
// TokenEndpoint, Scopes (blank-separated), Domains, ClientId, ClientSecret,
// POP3Server, POP3Port, POP3Security, SMTPServer, SMTPPort, SMTPSecurity.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tw {

struct ServerSettings {
  std::string host;
  int port = 0;
  std::string security;  // "none", "starttls", "tls" as the account keys hold it
};

struct OAuthProvider {
  std::string name;  // what an account's OAuthProvider key holds: "Microsoft", "Google"
  std::string authorization_endpoint;
  std::string token_endpoint;
  std::vector<std::string> scopes;
  std::vector<std::string> domains;      // address domains, lower case
  std::vector<std::string> mx_suffixes;  // mail exchanger names ending so, lower case
  std::string client_id;                 // empty: nobody registered one for this build
  std::string client_secret;             // only for providers that ask desktop clients for one
  ServerSettings pop3;
  ServerSettings smtp;

  bool HasClientId() const { return !client_id.empty(); }
  std::string ScopeText() const;  // the scopes joined by blanks, as the request carries them
};

// The built-in table with the build's client ids, then the user's ids and
// providers from the options file.
std::vector<OAuthProvider> OAuthProviders();
// By name, letter case ignored.
std::optional<OAuthProvider> FindOAuthProvider(const std::string& name);
// The provider an address's domain belongs to.
std::optional<OAuthProvider> OAuthProviderForAddress(const std::string& address);
// The provider a mail exchanger host belongs to.
std::optional<OAuthProvider> OAuthProviderForMailExchanger(const std::string& host);

// What the windows say when a provider has no client id.
inline constexpr const char* kNoClientIdText =
    "No OAuth client id is set for this provider in this build of Tidewing. Register Tidewing as a desktop "
    "application with the provider and enter its client id in Options (see the README), or use an app password.";

}  // namespace tw
