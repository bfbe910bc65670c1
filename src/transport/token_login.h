// How a mail client logs in with an OAuth 2.0 access token, whatever its
// protocol: the token from the source, the client's exchange with it, and
// after a refusal that a fresh token may cure, the source asked once more
// with force_refresh and the exchange run once more. Never a third time: a
// server that refuses a token just issued will refuse the next one too.
#pragma once

#include <functional>
#include <string>

#include "transport/access_token_source.h"

namespace tw {

// What one exchange with the server came to.
enum class TokenExchange {
  kAccepted,
  kTokenRefused,  // refused, and a fresh token may help (FreshTokenMayHelp)
  kRefused,       // refused for another reason
  kEnded,         // the connection ended; the client has reported why
};

enum class TokenLoginOutcome {
  kLoggedIn,
  kNoToken,  // the source had none; its error is the text for the user
  kRefused,  // the server's last reply says why
  kEnded,
};

struct TokenLoginResult {
  TokenLoginOutcome outcome = TokenLoginOutcome::kEnded;
  std::string error;  // with kNoToken
};

// `exchange` gets the token and whether it is the second try.
TokenLoginResult LogInWithToken(const AccessTokenSource& source,
                                const std::function<TokenExchange(const std::string& token, bool retry)>& exchange);

}  // namespace tw
