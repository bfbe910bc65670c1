// The token endpoint of an OAuth 2.0 provider (RFC 6749 §4.1.3, §6): one
// form POST over HTTPS that trades an authorization code or a refresh token
// for tokens. The client id (and the client secret, for a provider that
// issues one to desktop programs) is added here. No token ever appears in
// an error text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "transport/oauth_providers.h"

namespace tw {

struct OAuthTokens {
  std::string access_token;
  std::string refresh_token;  // "" when the provider sent none
  long expires_in = 0;        // seconds; 0 when the provider did not say
  std::string scope;
};

struct TokenEndpointAnswer {
  bool ok = false;
  OAuthTokens tokens;
  // The provider's own error code ("invalid_grant"); empty when no answer
  // in the OAuth form arrived (network, server fault).
  std::string error_code;
  std::string error;  // for the user; empty when ok
};

// Posts `fields` (grant_type and what it needs) to the provider's token
// endpoint and reads the JSON answer.
TokenEndpointAnswer RequestTokens(const OAuthProvider& provider,
                                  std::vector<std::pair<std::string, std::string>> fields);

}  // namespace tw
