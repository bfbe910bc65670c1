// The PKCE verifier and challenge, checked against RFC 7636's own example,
// and the randomness of verifier and state.
#include "transport/oauth_pkce.h"

#include <gtest/gtest.h>

#include <set>

namespace tw {
namespace {

TEST(OAuthPkceTest, ChallengeOfTheRfcExampleVerifier) {
  const unsigned char octets[] = {116, 24,  223, 180, 151, 153, 224, 37, 79, 250, 96,  125, 216, 173, 187, 186,
                                  22,  212, 37,  77,  105, 214, 191, 240, 91, 88,  5,   88,  83,  132, 141, 121};
  std::string verifier = Base64UrlText(std::string(reinterpret_cast<const char*>(octets), sizeof octets));
  EXPECT_EQ(verifier, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
  EXPECT_EQ(CodeChallengeS256(verifier), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(OAuthPkceTest, Base64UrlHasNoPaddingAndTheUrlAlphabet) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"\xfb\xff", "-_8"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64UrlText(bytes), text) << text;
}

TEST(OAuthPkceTest, VerifiersAreUnreservedCharactersOfAnAllowedLength) {
  const std::pair<std::size_t, std::size_t> lengths[] = {{0, 43}, {43, 43}, {44, 44}, {45, 45},
                                                         {64, 64}, {128, 128}, {500, 128}};
  for (const auto& [asked, expected] : lengths) {
    std::string verifier = MakeCodeVerifier(asked);
    EXPECT_EQ(verifier.size(), expected) << asked;
    EXPECT_EQ(verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"),
              std::string::npos)
        << verifier;
  }
}

TEST(OAuthPkceTest, VerifiersAndStatesNeverRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    EXPECT_TRUE(seen.insert(MakeCodeVerifier()).second);
    std::string state = MakeSignInState();
    EXPECT_GE(state.size(), 32u);
    EXPECT_TRUE(seen.insert(state).second);
  }
}

}  // namespace
}  // namespace tw
