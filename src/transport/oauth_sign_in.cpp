/*
 * Drives one browser sign-in as a straight line in which each step needs the one before: check the
 * provider, open the loopback listener, build the address around the listener's redirect address,
 * wait, then trade the code for tokens. The listener, the verifier and the state are locals of
 * SignInWithBrowser, so two sign-ins share nothing here and a failed one is started again from the
 * beginning. Failures come back as a kFailed result with a text for the user; a cancelled wait has
 * its own status and no text.
 */
#include "transport/oauth_sign_in.h"

#include "platform/https_client.h"
#include "platform/system_shell.h"
#include "transport/oauth_pkce.h"

namespace tw {
namespace {

// SignInResult starts out as kFailed, so the text is all that has to be set.
SignInResult Failed(const std::string& error) {
  SignInResult result;
  result.error = error;
  return result;
}

bool IsHttpsAddress(const std::string& address) { return address.rfind("https://", 0) == 0; }

// Rounds up, so that the limit is not shown shorter than it was: 61 seconds give (61 + 59) / 60 =
// 2 minutes, 60 give 1.
std::string MinutesText(int seconds) {
  int minutes = (seconds + 59) / 60;
  return minutes == 1 ? "1 minute" : std::to_string(minutes) + " minutes";
}

// What the redirect says when it carries an error instead of a code.
std::string RefusalText(const OAuthProvider& provider, const LoopbackRedirect& redirect) {
  std::string code = redirect.Parameter("error");
  std::string description = redirect.Parameter("error_description");
  std::string text = code == "access_denied" ? "The sign-in to " + provider.name + " was declined (access_denied)"
                                             : provider.name + " refused the sign-in (" + code + ")";
  return description.empty() ? text + "." : text + ": " + description;
}

SignInResult ExchangeCode(const OAuthProvider& provider, const std::string& code, const std::string& redirect_uri,
                          const std::string& verifier) {
  TokenEndpointAnswer answer = RequestTokens(provider, {{"grant_type", "authorization_code"},
                                                        {"code", code},
                                                        {"redirect_uri", redirect_uri},
                                                        {"code_verifier", verifier}});
  if (!answer.ok) return Failed(answer.error);
  // An access token alone would work only until it expires, with nothing to renew it from, so the
  // sign-in counts as failed and that token is dropped.
  if (answer.tokens.refresh_token.empty()) {
    return Failed(provider.name +
                  " signed in but gave no refresh token, so Tidewing could not stay signed in. Check that the "
                  "provider's scopes allow offline access.");
  }
  SignInResult result;
  result.status = SignInStatus::kSignedIn;
  result.tokens = answer.tokens;
  return result;
}

}  // namespace

std::string AuthorizationAddress(const OAuthProvider& provider, const std::string& redirect_uri,
                                 const std::string& state, const std::string& code_challenge,
                                 const std::string& login_hint) {
  std::vector<std::pair<std::string, std::string>> fields = {{"response_type", "code"},
                                                             {"client_id", provider.client_id},
                                                             {"redirect_uri", redirect_uri},
                                                             {"scope", provider.ScopeText()},
                                                             {"state", state},
                                                             {"code_challenge", code_challenge},
                                                             {"code_challenge_method", "S256"}};
  if (!login_hint.empty()) fields.emplace_back("login_hint", login_hint);
  const std::string& endpoint = provider.authorization_endpoint;
  return endpoint + (endpoint.find('?') == std::string::npos ? "?" : "&") + FormEncode(fields);
}

SignInResult SignInWithBrowser(const OAuthProvider& provider, const SignInOptions& options) {
  if (!provider.HasClientId()) return Failed(kNoClientIdText);
  // The token endpoint is needed only at the end, but is checked here too, so that nobody signs in
  // in the browser for an exchange that would then be refused.
  if (!IsHttpsAddress(provider.authorization_endpoint) || !IsHttpsAddress(provider.token_endpoint)) {
    return Failed("The sign-in addresses of " + provider.name + " must begin with https://.");
  }
  LoopbackRedirectListener listener;
  std::string error;
  if (!listener.Listen(error)) return Failed(error);
  // Only the challenge made from the verifier goes into the address; the verifier itself stays
  // here until ExchangeCode sends it, which lets the provider tie the code to this sign-in.
  const std::string verifier = MakeCodeVerifier();
  const std::string state = MakeSignInState();
  // Kept for both requests: the provider compares the redirect_uri of the token request with the
  // one in the address, so they must be the same string.
  const std::string redirect_uri = listener.RedirectUri();
  std::string address =
      AuthorizationAddress(provider, redirect_uri, state, CodeChallengeS256(verifier), options.login_hint);
  if (options.show_address) options.show_address(address);
  // A browser that does not start is no failure: the address is shown.
  if (options.open_browser) OpenWithDesktop(address);

  LoopbackRedirect redirect = listener.WaitForRedirect(state, options.limits, options.cancelled);
  switch (redirect.status) {
    case LoopbackRedirectStatus::kReceived:
      break;
    case LoopbackRedirectStatus::kCancelled: {
      SignInResult result;
      result.status = SignInStatus::kCancelled;
      return result;
    }
    case LoopbackRedirectStatus::kTimedOut:
      return Failed("No answer came from the browser within " + MinutesText(options.limits.total_seconds) +
                    "; the sign-in to " + provider.name + " was stopped.");
    case LoopbackRedirectStatus::kWrongState:
      return Failed("The browser's answer does not belong to this sign-in (its state differs), so it was not "
                    "used. Please sign in again.");
    case LoopbackRedirectStatus::kFailed:
      return Failed(redirect.error);
  }
  // Looked at before the code, so that a refusal is reported with the provider's reason and not as
  // a missing code.
  if (!redirect.Parameter("error").empty()) return Failed(RefusalText(provider, redirect));
  std::string code = redirect.Parameter("code");
  if (code.empty()) return Failed("The browser's answer carries no usable authorization code.");
  return ExchangeCode(provider, code, redirect_uri, verifier);
}

}  // namespace tw
