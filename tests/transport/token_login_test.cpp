// The one refresh-and-retry of a login with an access token: the source is
// asked at most twice, with force_refresh only the second time, and a
// refusal that a fresh token cannot cure is not retried at all.
#include "transport/token_login.h"

#include <gtest/gtest.h>

#include <vector>

namespace tw {
namespace {

TEST(TokenLoginTest, RetriesOnceWithAForcedRefreshAndNeverLoops) {
  struct Case {
    const char* name;
    std::vector<TokenExchange> exchanges;  // what the server answers, in turn
    TokenLoginOutcome outcome;
    std::vector<std::string> tokens_tried;
  };
  const Case cases[] = {
      {"accepted at once", {TokenExchange::kAccepted}, TokenLoginOutcome::kLoggedIn, {"token-1"}},
      {"expired, then accepted", {TokenExchange::kTokenRefused, TokenExchange::kAccepted},
       TokenLoginOutcome::kLoggedIn, {"token-1", "token-2"}},
      {"refused twice", {TokenExchange::kTokenRefused, TokenExchange::kTokenRefused}, TokenLoginOutcome::kRefused,
       {"token-1", "token-2"}},
      {"refused for another reason", {TokenExchange::kRefused}, TokenLoginOutcome::kRefused, {"token-1"}},
      {"connection ended", {TokenExchange::kEnded}, TokenLoginOutcome::kEnded, {"token-1"}},
      {"ended on the retry", {TokenExchange::kTokenRefused, TokenExchange::kEnded}, TokenLoginOutcome::kEnded,
       {"token-1", "token-2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> asked;
    AccessTokenSource source = [&](bool force_refresh) {
      asked.push_back(force_refresh);
      return AccessTokenResult{"token-" + std::to_string(asked.size()), "", false};
    };
    std::vector<std::string> tried;
    std::vector<bool> retries;
    TokenLoginResult result = LogInWithToken(source, [&](const std::string& token, bool retry) {
      tried.push_back(token);
      retries.push_back(retry);
      return c.exchanges.at(tried.size() - 1);
    });
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(tried, c.tokens_tried);
    EXPECT_EQ(asked.size(), tried.size());
    if (asked.size() == 2) {
      EXPECT_EQ(asked, (std::vector<bool>{false, true}));
      EXPECT_EQ(retries, (std::vector<bool>{false, true}));
    }
  }
}

TEST(TokenLoginTest, ASourceWithoutATokenEndsTheLoginWithItsReason) {
  // The refresh token was refused: the user must sign in again, and the
  // server never sees a second try.
  std::vector<bool> asked;
  AccessTokenSource source = [&](bool force_refresh) {
    asked.push_back(force_refresh);
    if (force_refresh) return AccessTokenResult{"", "Sign in again to the account 'Work'.", true};
    return AccessTokenResult{"stale", "", false};
  };
  int exchanges = 0;
  TokenLoginResult result = LogInWithToken(source, [&](const std::string&, bool) {
    ++exchanges;
    return TokenExchange::kTokenRefused;
  });
  EXPECT_EQ(result.outcome, TokenLoginOutcome::kNoToken);
  EXPECT_EQ(result.error, "Sign in again to the account 'Work'.");
  EXPECT_EQ(exchanges, 1);
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));

  // Nothing from the start, and a source that gives no reason either.
  result = LogInWithToken([](bool) { return AccessTokenResult{}; }, [&](const std::string&, bool) {
    ++exchanges;
    return TokenExchange::kAccepted;
  });
  EXPECT_EQ(result.outcome, TokenLoginOutcome::kNoToken);
  EXPECT_EQ(result.error, "No access token could be had for the account.");
  EXPECT_EQ(exchanges, 1);
}

}  // namespace
}  // namespace tw
