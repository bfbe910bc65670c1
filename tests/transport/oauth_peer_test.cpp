// Signing in and refreshing against the tests' own authorization server
// (tests/peers/start-oauth), with the browser played by the test: the
// first sign-in, a refresh after expiry, a refused refresh, a foreign
// state, a declined sign-in, and no token, code or refresh token in clear
// in any file of the home folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/options.h"
#include "integration/peer_environment.h"
#include "platform/https_client.h"
#include "support/app_fixture.h"
#include "support/scoped_environment.h"
#include "transport/oauth_providers.h"
#include "transport/oauth_sign_in.h"
#include "transport/oauth_tokens.h"
#include "transport/test_browser.h"

namespace tw {
namespace {

class OAuthPeerTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    TW_REQUIRE_PEER(peer_);
    AppFixture::SetUp();
    ForgetAccessTokens();
    Control("reset");
    const std::string section = "OAuthProvider Test";
    OptionsFile().WriteValues({{section, "AuthorizationEndpoint", peer_.url + "/authorize"},
                               {section, "TokenEndpoint", peer_.url + "/token"},
                               {section, "Scopes", "mail offline_access"},
                               {section, "ClientId", peer_.client_id}});
    provider_ = *FindOAuthProvider("Test");
    NewAccountForm form;
    form.account_name = "Work";
    form.email = "tidewing@example.org";
    form.user_id = "tidewing";
    ASSERT_EQ(CreateAccountFromForm(form), CreateAccountOutcome::kCreated);
  }
  void TearDown() override {
    if (!peer_.Problem().empty()) return;
    Control("reset");
    AppFixture::TearDown();
  }

  nlohmann::json Post(const std::string& path, const std::string& body = "") {
    HttpsRequest request;
    request.method = "POST";
    request.url = peer_.url + path;
    request.body = body;
    HttpsResponse response = SendHttpsRequest(request);
    EXPECT_TRUE(response.received) << response.error;
    return nlohmann::json::parse(response.body, nullptr, false);
  }
  void Control(const std::string& name, const std::string& body = "") { Post("/control/" + name, body); }
  nlohmann::json Stats() {
    HttpsRequest request;
    request.url = peer_.url + "/control/stats";
    return nlohmann::json::parse(SendHttpsRequest(request).body, nullptr, false);
  }
  bool Active(const std::string& access_token) {
    return Post("/introspect", FormEncode({{"token", access_token}})).value("active", false);
  }
  // Stores a refresh token for "Work" as a sign-in would, without the browser.
  std::string SignInWithoutBrowser() {
    std::string refresh_token = Post("/control/issue", "user=tidewing").value("refresh_token", "");
    StoreSignIn(refresh_token);
    return refresh_token;
  }
  void StoreSignIn(const std::string& refresh_token) {
    AccountRecord account = ReadAccount("Work");
    account.Authentication = "oauth2";
    account.OAuthProviderName = "Test";
    account.OAuthRefreshToken = refresh_token;
    ASSERT_TRUE(WriteAccountSignIn(account));
  }
  // A sign-in whose browser visit is `visit`; `change` may rewrite the
  // provider's redirect before the browser follows it.
  SignInResult SignIn(testing::BrowserVisit& visit, const std::string& login_hint = "tidewing",
                      std::function<std::string(const std::string&)> change = {}) {
    std::thread browser;
    SignInOptions options;
    options.open_browser = false;
    options.login_hint = login_hint;
    options.limits.total_seconds = 30;
    options.show_address = [&](const std::string& address) {
      browser = testing::StartBrowser(address, visit, change);
    };
    SignInResult result = SignInWithBrowser(provider_, options);
    if (browser.joinable()) browser.join();
    return result;
  }

  testing::OAuthPeer peer_;
  testing::ScopedEnvironment ca_{"SSL_CERT_FILE", peer_.ca_file};
  OAuthProvider provider_;
};

TEST_F(OAuthPeerTest, TheFirstSignInKeepsARefreshTokenThatGivesAccessTokens) {
  testing::BrowserVisit visit;
  SignInResult result = SignIn(visit);
  ASSERT_EQ(result.status, SignInStatus::kSignedIn) << result.error << " " << visit.error;
  EXPECT_EQ(visit.authorization_status, 302);
  EXPECT_NE(visit.page.find(kRedirectPageText), std::string::npos);
  EXPECT_TRUE(Active(result.tokens.access_token));
  StoreSignIn(result.tokens.refresh_token);

  AccountRecord account = ReadAccount("Work");
  EXPECT_TRUE(account.UsesOAuth());
  EXPECT_EQ(account.OAuthRefreshToken, result.tokens.refresh_token);
  AccessTokenResult first = MakeAccessTokenSource(account)(false);
  ASSERT_FALSE(first.token.empty()) << first.error;
  EXPECT_TRUE(Active(first.token));
  // The server replaced the refresh token it used: the new one was stored,
  // and a later process (nothing held in memory) can refresh with it.
  std::string rotated = ReadAccount("Work").OAuthRefreshToken;
  EXPECT_NE(rotated, result.tokens.refresh_token);
  ForgetAccessTokens();
  AccessTokenResult later = MakeAccessTokenSource(ReadAccount("Work"))(false);
  ASSERT_FALSE(later.token.empty()) << later.error;
  EXPECT_NE(later.token, first.token);
  EXPECT_EQ(Stats()["authorization_code"], 1);
  EXPECT_EQ(Stats()["refresh_token"], 2);
}

TEST_F(OAuthPeerTest, AnAccessTokenIsRenewedBeforeItExpiresAndWhenRefused) {
  Control("lifetime", "seconds=2");
  SignInWithoutBrowser();
  AccessTokenSource source = MakeAccessTokenSource(ReadAccount("Work"));
  std::string first = source(false).token;
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(source(false).token, first);  // held, not fetched again
  EXPECT_EQ(Stats()["refresh_token"], 1);

  // Renewed within its last second, before the server would refuse it.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  std::string second = source(false).token;
  EXPECT_NE(second, first);
  EXPECT_TRUE(Active(second));
  EXPECT_EQ(Stats()["refresh_token"], 2);

  // The server says it expired early (a -ERR or 535 from the mail server):
  // the clients ask again with force_refresh.
  Control("lifetime", "seconds=3600");
  Control("expire");
  EXPECT_FALSE(Active(second));
  AccessTokenResult renewed = source(true);
  ASSERT_FALSE(renewed.token.empty()) << renewed.error;
  EXPECT_NE(renewed.token, second);
  EXPECT_TRUE(Active(renewed.token));
  EXPECT_EQ(source(false).token, renewed.token);
  EXPECT_EQ(Stats()["refresh_token"], 3);
}

TEST_F(OAuthPeerTest, ARefusedRefreshAsksForASignInOnceAndNeverAgain) {
  SignInWithoutBrowser();
  Control("revoke");
  AccessTokenSource source = MakeAccessTokenSource(ReadAccount("Work"));
  for (bool force : {false, true, false, true}) {
    AccessTokenResult result = source(force);
    EXPECT_TRUE(result.token.empty());
    EXPECT_TRUE(result.needs_sign_in);
    EXPECT_NE(result.error.find(SignInAgainText(ReadAccount("Work"))), std::string::npos) << result.error;
  }
  // A fresh source of the same account (the next mail check) does not ask either.
  EXPECT_TRUE(MakeAccessTokenSource(ReadAccount("Work"))(false).needs_sign_in);
  EXPECT_EQ(Stats()["refused"], 1);

  // Signing in again is what helps.
  Control("reset");
  SignInWithoutBrowser();
  AccessTokenResult result = MakeAccessTokenSource(ReadAccount("Work"))(false);
  EXPECT_FALSE(result.token.empty()) << result.error;
  EXPECT_FALSE(result.needs_sign_in);
}

TEST_F(OAuthPeerTest, ARedirectWithAForeignStateIsRefusedAndItsCodeNeverExchanged) {
  testing::BrowserVisit visit;
  SignInResult result = SignIn(visit, "tidewing", [](std::string redirect) {
    std::string::size_type state = redirect.find("state=");
    return redirect.substr(0, state) + "state=forged" + redirect.substr(redirect.find('&', state) == std::string::npos
                                                                            ? redirect.size()
                                                                            : redirect.find('&', state));
  });
  EXPECT_NE(visit.redirect.find("state=forged"), std::string::npos) << visit.redirect;
  EXPECT_EQ(result.status, SignInStatus::kFailed);
  EXPECT_NE(result.error.find("does not belong to this sign-in"), std::string::npos) << result.error;
  EXPECT_EQ(Stats()["authorization_code"], 0);
  EXPECT_EQ(Stats()["refused"], 0);
}

TEST_F(OAuthPeerTest, ADeclinedSignInEndsWithAClearError) {
  testing::BrowserVisit visit;
  SignInResult result = SignIn(visit, "deny");
  EXPECT_EQ(result.status, SignInStatus::kFailed);
  EXPECT_EQ(result.error, "The sign-in to Test was declined (access_denied).");
  EXPECT_EQ(Stats()["authorization_code"], 0);
}

// Tokens are written nowhere but protected; the code nowhere at all.
TEST_F(OAuthPeerTest, NoTokenOrCodeIsWrittenInClear) {
  testing::BrowserVisit visit;
  SignInResult result = SignIn(visit);
  ASSERT_EQ(result.status, SignInStatus::kSignedIn) << result.error;
  StoreSignIn(result.tokens.refresh_token);
  AccessTokenResult access = MakeAccessTokenSource(ReadAccount("Work"))(false);
  ASSERT_FALSE(access.token.empty());
  std::string code = visit.redirect.substr(visit.redirect.find("code=") + 5);
  code = code.substr(0, code.find('&'));
  std::vector<std::string> secrets = {code, result.tokens.access_token, result.tokens.refresh_token, access.token,
                                      ReadAccount("Work").OAuthRefreshToken};
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.Path())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::string contents = testing::ReadTestFile(entry.path().string());
    for (const std::string& secret : secrets) {
      ASSERT_FALSE(secret.empty());
      EXPECT_EQ(contents.find(secret), std::string::npos) << entry.path() << " holds a secret";
    }
  }
  EXPECT_GE(files, 2);  // the accounts and options files at least
}

}  // namespace
}  // namespace tw
