// The access tokens the mail clients log in with, for accounts that sign in
// with OAuth 2.0. An access token lives only in this process's memory (one
// per account) and is fetched with the account's refresh token when none is
// held, when it would expire within a minute, or when a server refused it.
// A refresh token the provider replaces (rotation) is stored at once through
// WriteAccountSignIn. A refresh token the provider refuses is asked for
// once: from then on the account needs a new sign-in and the source says so
// without asking the provider again. A network failure is an error, never a
// reason to sign in again. Safe to use from several threads.
#pragma once

#include <string>

#include "transport/access_token_source.h"
#include "transport/account_store.h"

namespace tw {

// The access token of `account` (which must use OAuth 2.0).
AccessTokenResult AccountAccessToken(const AccountRecord& account, bool force_refresh);
// The source that ConfigurePop3Client and ConfigureSmtpClient hand the clients.
AccessTokenSource MakeAccessTokenSource(const AccountRecord& account);
// Drops every access token held and every refusal remembered.
void ForgetAccessTokens();

// What needs_sign_in results say.
std::string SignInAgainText(const AccountRecord& account);

}  // namespace tw
