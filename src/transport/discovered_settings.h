// What the account discovery found for an address: the POP3 and SMTP servers
// with, for each, where it came from and how sure that is, the user name to
// log in with and how the account signs in. The steps of the discovery fill
// in what is still missing, so an earlier (surer) source always wins.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "transport/oauth_providers.h"

namespace tw {

// Where a server was found, surest first.
inline constexpr const char* kFoundByProvider = "provider";      // the built-in provider table
inline constexpr const char* kFoundByAutoconfig = "autoconfig";  // the domain's autoconfig file, over HTTPS
inline constexpr const char* kFoundByDns = "dns";                // SRV or MX records
inline constexpr const char* kFoundByGuess = "guess";            // a usual name that answered a probe

struct FoundServer {
  ServerSettings server;
  std::string source;      // one of kFoundBy...
  std::string confidence;  // "high", "medium", "low"
};

struct DiscoveredSettings {
  std::string address;
  std::optional<FoundServer> pop3;
  std::optional<FoundServer> smtp;
  std::string user_name;       // for POP3 (and SMTP, unless smtp_user_name says otherwise)
  std::string smtp_user_name;  // "" : the same as user_name
  std::string authentication = "password";  // or "oauth2"
  std::string oauth_provider;               // with "oauth2": the provider's name in the table
  // What each step looked at and what came of it, in order, for the user.
  std::vector<std::string> notes;

  bool Complete() const { return pop3.has_value() && smtp.has_value(); }
  bool Found() const { return pop3.has_value() || smtp.has_value(); }
  // A guessed server is only a server that answered: the user must agree
  // before the password goes to it.
  bool NeedsConfirmation() const;
  // The least sure of the servers found ("" when none).
  std::string Source() const;
  std::string Confidence() const;
};

// The parts of an address: "ann@Example.ORG" -> "ann", "example.org"
// (lower case); "" when the address has no '@' or nothing after it.
std::string AddressLocalPart(const std::string& address);
std::string AddressDomain(const std::string& address);
// A name a found server may have: letters, digits, '-' and '.', at most 253
// bytes, no empty label. What a hostile file or record says otherwise is dropped.
bool IsUsableHostName(const std::string& host);
// Fills each of `found`'s missing servers from `provider`, with its sign-in.
void TakeProviderServers(const OAuthProvider& provider, const std::string& source, const std::string& confidence,
                         DiscoveredSettings& found);

}  // namespace tw
