// Signing in to an OAuth 2.0 provider in the system browser: the
// authorization code flow with PKCE (S256) and a loopback redirect (RFC
// 8252). The authorization address is handed to the caller to show or
// print (in case no browser opens) and, unless told not to, opened with the
// desktop's opener; the wait for the browser's answer is bounded in time and
// can be cancelled. Only an answer carrying this sign-in's `state` is
// used: any other ends the sign-in and its code is never exchanged.
// Nothing here writes a token anywhere; the caller stores the refresh token.
#pragma once

#include <functional>
#include <string>

#include "platform/loopback_redirect.h"
#include "transport/oauth_providers.h"
#include "transport/oauth_token_endpoint.h"

namespace tw {

struct SignInOptions {
  std::string login_hint;  // the account's address, so the provider proposes it
  bool open_browser = true;
  LoopbackWaitLimits limits;  // total_seconds: how long the user has
  // Called with the authorization address before the wait begins.
  std::function<void(const std::string& address)> show_address;
  // Asked between the short steps of the wait; true stops the sign-in.
  std::function<bool()> cancelled;
};

enum class SignInStatus { kSignedIn, kCancelled, kFailed };

struct SignInResult {
  SignInStatus status = SignInStatus::kFailed;
  OAuthTokens tokens;  // kSignedIn: holds an access and a refresh token
  std::string error;   // kFailed: for the user
};

// The address the browser opens: the provider's authorization endpoint with
// response_type=code, client_id, redirect_uri, scope, state,
// code_challenge, code_challenge_method=S256 and (when given) login_hint.
std::string AuthorizationAddress(const OAuthProvider& provider, const std::string& redirect_uri,
                                 const std::string& state, const std::string& code_challenge,
                                 const std::string& login_hint);

// Runs the whole sign-in. A provider without a client id is refused with
// kNoClientIdText before anything starts.
SignInResult SignInWithBrowser(const OAuthProvider& provider, const SignInOptions& options);

}  // namespace tw
