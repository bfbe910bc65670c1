#include "transport/oauth_tokens.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <vector>

#include "mime/text_helpers.h"
#include "transport/oauth_providers.h"
#include "transport/oauth_token_endpoint.h"

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;

// A token is renewed this long before it expires, so that it cannot run
// out between being handed over and the server checking it.
constexpr long kRenewalMarginSeconds = 60;
// When the provider does not say how long a token lives.
constexpr long kAssumedLifetimeSeconds = 3600;

struct HeldToken {
  std::string provider;  // lower case
  std::string refresh_token;  // the newest the provider gave
  // Every refresh token of this sign-in, the one it began with and each
  // that replaced it: an account read (or captured by a source) before a
  // rotation still belongs to it. A token not among them is a new sign-in.
  std::vector<std::string> sign_in_refresh_tokens;
  std::string access_token;
  Clock::time_point renew_at;
  bool refused = false;  // the provider refused refresh_token

  bool OfThisSignIn(const std::string& token) const {
    return std::find(sign_in_refresh_tokens.begin(), sign_in_refresh_tokens.end(), token) !=
           sign_in_refresh_tokens.end();
  }
};

std::mutex held_mutex;
std::map<std::string, HeldToken> held_tokens;  // by lower-case account name

HeldToken& HeldTokenFor(const AccountRecord& account) {
  std::string provider = LowerCase(Trim(account.OAuthProviderName));
  HeldToken& held = held_tokens[LowerCase(account.AccountName)];
  if (held.provider != provider || !held.OfThisSignIn(account.OAuthRefreshToken)) {
    held = {provider, account.OAuthRefreshToken, {account.OAuthRefreshToken}, "", {}, false};
  }
  return held;
}

AccessTokenResult Error(const std::string& text, bool needs_sign_in = false) {
  AccessTokenResult result;
  result.error = text;
  result.needs_sign_in = needs_sign_in;
  return result;
}

// Stores a rotated refresh token unless the account changed meanwhile (a
// new sign-in, another provider, removed): that one wins.
void StoreRotatedRefreshToken(const AccountRecord& account, const HeldToken& held, const std::string& rotated) {
  if (!AccountExists(account.AccountName)) return;
  AccountRecord stored = ReadAccount(account.AccountName);
  bool same_sign_in = stored.UsesOAuth() && LowerCase(Trim(stored.OAuthProviderName)) == held.provider &&
                      held.OfThisSignIn(stored.OAuthRefreshToken);
  if (!same_sign_in) return;
  stored.OAuthRefreshToken = rotated;
  WriteAccountSignIn(stored);
}

AccessTokenResult Refresh(const AccountRecord& account, const OAuthProvider& provider, HeldToken& held) {
  held.access_token.clear();
  TokenEndpointAnswer answer =
      RequestTokens(provider, {{"grant_type", "refresh_token"}, {"refresh_token", held.refresh_token}});
  if (!answer.ok) {
    if (answer.error_code != "invalid_grant") return Error(answer.error);
    held.refused = true;
    return Error(SignInAgainText(account) + " (" + answer.error + ")", true);
  }
  long lifetime = answer.tokens.expires_in > 0 ? answer.tokens.expires_in : kAssumedLifetimeSeconds;
  long margin = std::min(kRenewalMarginSeconds, lifetime / 2);
  held.access_token = answer.tokens.access_token;
  held.renew_at = Clock::now() + std::chrono::seconds(lifetime - margin);
  const std::string& rotated = answer.tokens.refresh_token;
  if (!rotated.empty() && rotated != held.refresh_token) {
    // Not stored (the accounts file cannot be written, or a new sign-in
    // replaced this one): held in memory all the same, for this process.
    StoreRotatedRefreshToken(account, held, rotated);
    held.refresh_token = rotated;
    held.sign_in_refresh_tokens.push_back(rotated);
  }
  AccessTokenResult result;
  result.token = held.access_token;
  return result;
}

}  // namespace

std::string SignInAgainText(const AccountRecord& account) {
  return "The account \"" + account.AccountName + "\" must sign in to " + account.OAuthProviderName +
         " again: open its properties and press \"Sign in...\", or run tidewing-cli accounts sign-in \"" +
         account.AccountName + "\".";
}

AccessTokenResult AccountAccessToken(const AccountRecord& account, bool force_refresh) {
  if (!account.UsesOAuth()) return Error("The account \"" + account.AccountName + "\" does not sign in with OAuth 2.0.");
  std::optional<OAuthProvider> provider = FindOAuthProvider(account.OAuthProviderName);
  if (!provider) {
    return Error("The account \"" + account.AccountName + "\" signs in with the OAuth provider \"" +
                 account.OAuthProviderName + "\", which Tidewing does not know.");
  }
  if (!provider->HasClientId()) return Error(kNoClientIdText);
  if (account.OAuthRefreshToken.empty()) {
    std::string why = account.OAuthRefreshTokenProblem.empty()
                          ? ""
                          : " (the stored sign-in cannot be read: " + account.OAuthRefreshTokenProblem + ")";
    return Error(SignInAgainText(account) + why, true);
  }
  std::lock_guard<std::mutex> lock(held_mutex);
  HeldToken& held = HeldTokenFor(account);
  if (held.refused) return Error(SignInAgainText(account), true);
  if (!force_refresh && !held.access_token.empty() && Clock::now() < held.renew_at) {
    AccessTokenResult result;
    result.token = held.access_token;
    return result;
  }
  return Refresh(account, *provider, held);
}

AccessTokenSource MakeAccessTokenSource(const AccountRecord& account) {
  return [account](bool force_refresh) { return AccountAccessToken(account, force_refresh); };
}

void ForgetAccessTokens() {
  std::lock_guard<std::mutex> lock(held_mutex);
  held_tokens.clear();
}

}  // namespace tw
