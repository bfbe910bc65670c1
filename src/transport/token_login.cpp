/*
 * Logs in with an access token, trying at most twice. The source supplies a token, the exchange
 * presents it, and only kTokenRefused leads to a second round with a token requested by
 * source(true).
 */
#include "transport/token_login.h"

namespace tw {
namespace {

// A source that gives neither a token nor a reason must still be told apart
// from a server's refusal.
constexpr const char* kNoTokenText = "No access token could be had for the account.";

TokenLoginResult NoToken(const AccessTokenResult& result) {
  return {TokenLoginOutcome::kNoToken, result.error.empty() ? kNoTokenText : result.error};
}

TokenLoginOutcome Outcome(TokenExchange exchange) {
  switch (exchange) {
    case TokenExchange::kAccepted:
      return TokenLoginOutcome::kLoggedIn;
    case TokenExchange::kTokenRefused:
    // Both refusals look alike to the caller; their difference matters only for the retry.
    case TokenExchange::kRefused:
      return TokenLoginOutcome::kRefused;
    case TokenExchange::kEnded:
      break;
  }
  return TokenLoginOutcome::kEnded;
}

}  // namespace

TokenLoginResult LogInWithToken(const AccessTokenSource& source,
                                const std::function<TokenExchange(const std::string& token, bool retry)>& exchange) {
  AccessTokenResult token = source(false);
  if (token.token.empty()) return NoToken(token);
  TokenExchange first = exchange(token.token, false);
  if (first != TokenExchange::kTokenRefused) return {Outcome(first), ""};
  AccessTokenResult fresh = source(true);
  if (fresh.token.empty()) return NoToken(fresh);
  // A second kTokenRefused becomes kRefused here, so a server that keeps refusing cannot cause a
  // loop.
  return {Outcome(exchange(fresh.token, true)), ""};
}

}  // namespace tw
