// What the access token source answers before it asks any provider: the
// accounts that cannot get a token say why, and only those whose sign-in
// is gone ask for a new one. A provider that cannot be reached is an error,
// never a reason to sign in again. (The refresh itself is tested against
// the local authorization server in oauth_peer_test.)
#include "transport/oauth_tokens.h"

#include <gtest/gtest.h>

#include "app/options.h"
#include "support/app_fixture.h"
#include "transport/oauth_providers.h"

namespace tw {
namespace {

class OAuthTokensTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ForgetAccessTokens();
    // Nothing listens on port 1 of this machine.
    OptionsFile().WriteValues({{"OAuthProvider Local", "AuthorizationEndpoint", "https://127.0.0.1:1/authorize"},
                               {"OAuthProvider Local", "TokenEndpoint", "https://127.0.0.1:1/token"},
                               {"OAuthProvider Local", "ClientId", "tidewing-test"},
                               {"OAuthProvider Unregistered", "TokenEndpoint", "https://127.0.0.1:1/token"}});
  }
  AccountRecord Account(const std::string& provider, const std::string& refresh_token) {
    AccountRecord account;
    account.AccountName = "Work";
    account.Authentication = "oauth2";
    account.OAuthProviderName = provider;
    account.OAuthRefreshToken = refresh_token;
    return account;
  }
};

TEST_F(OAuthTokensTest, AccountsThatCannotGetATokenSayWhy) {
  struct Case {
    const char* what;
    AccountRecord account;
    std::string error_part;
    bool needs_sign_in;
  };
  AccountRecord password_account = Account("Local", "r");
  password_account.Authentication = "password";
  AccountRecord unreadable = Account("Local", "");
  unreadable.OAuthRefreshTokenProblem = "the key file is damaged";
  const Case cases[] = {
      {"password account", password_account, "does not sign in with OAuth 2.0", false},
      {"unknown provider", Account("Nowhere", "r"), "\"Nowhere\", which Tidewing does not know", false},
      {"no client id", Account("Unregistered", "r"), kNoClientIdText, false},
      {"never signed in", Account("Local", ""), "must sign in to Local again", true},
      {"unreadable sign-in", unreadable, "(the stored sign-in cannot be read: the key file is damaged)", true},
  };
  for (const Case& c : cases) {
    AccessTokenResult result = MakeAccessTokenSource(c.account)(false);
    EXPECT_TRUE(result.token.empty()) << c.what;
    EXPECT_NE(result.error.find(c.error_part), std::string::npos) << c.what << ": " << result.error;
    EXPECT_EQ(result.needs_sign_in, c.needs_sign_in) << c.what;
  }
}

TEST_F(OAuthTokensTest, AnUnreachableProviderIsAnErrorEachTime) {
  AccessTokenSource source = MakeAccessTokenSource(Account("Local", "refresh-secret"));
  for (bool force : {false, true, false}) {
    AccessTokenResult result = source(force);
    EXPECT_TRUE(result.token.empty());
    EXPECT_FALSE(result.needs_sign_in);
    EXPECT_NE(result.error.find("Cannot reach the sign-in server of Local"), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find("refresh-secret"), std::string::npos);
  }
}

TEST_F(OAuthTokensTest, TheSignInAgainTextNamesTheAccountAndTheWays) {
  EXPECT_EQ(SignInAgainText(Account("Google", "")),
            "The account \"Work\" must sign in to Google again: open its properties and press \"Sign in...\", or "
            "run tidewing-cli accounts sign-in \"Work\".");
}

}  // namespace
}  // namespace tw
