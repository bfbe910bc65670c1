// Where the mail clients get the OAuth 2.0 access token they log in with.
// The source is asked again with force_refresh set after a server refused a
// token as expired or invalid, so that one fresh token is tried, once.
#pragma once

#include <functional>
#include <string>

namespace tw {

struct AccessTokenResult {
  std::string token;  // empty when none could be had
  std::string error;  // why, for the user; empty with a token
  // The provider refused the refresh token (or none is kept): only a new
  // sign-in in the browser helps; asking again would not.
  bool needs_sign_in = false;
};

using AccessTokenSource = std::function<AccessTokenResult(bool force_refresh)>;

}  // namespace tw
