// The SASL mechanisms against the examples of their RFCs, SCRAM's checks of
// what the server sends, the choice of a mechanism from a server's list, and
// the OAuth mechanisms' messages and the error challenges they meet.
#include "transport/sasl_mechanisms.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(SaslMechanismsTest, PlainAndCramMd5MatchTheirRfcExamples) {
  // The length is given because the message holds NUL bytes, at which a plain C string would end:
  // 1 + 3 + 1 + 16 = 21.
  EXPECT_EQ(PlainMessage("tim", "tanstaaftanstaaf"), std::string("\0tim\0tanstaaftanstaaf", 21));
  // RFC 2195, section 2.
  EXPECT_EQ(CramMd5Response("tim", "tanstaaftanstaaf", "<1896.697170952@postoffice.reston.mci.net>"),
            "tim b913a602c7eda7a495b4e6e7334d3890");
}

// RFC 7677, section 3.
constexpr const char* kServerFirst =
    "r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096";

// The third argument fixes the client nonce, so that the exchange can match the RFC's bytes. The
// calls follow the protocol: ClientFirst, ClientFinal with the server's answer, then the check of
// the server's signature, which depends on that exchange.
TEST(SaslMechanismsTest, ScramSha256MatchesTheRfcExampleAndChecksTheServer) {
  ScramSha256 scram("user", "pencil", "rOprNGfwEbeRWgbNEkqO");
  EXPECT_EQ(scram.ClientFirst(), "n,,n=user,r=rOprNGfwEbeRWgbNEkqO");
  std::optional<std::string> final_message = scram.ClientFinal(kServerFirst);
  ASSERT_TRUE(final_message.has_value());
  // The c= field repeats the header of the first message: biws is the base64 of "n,,". The nonce
  // is the client's with the server's part added.
  EXPECT_EQ(*final_message,
            "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,"
            "p=dHzbZapWIk4jUhN+Ute9ytag9zjfMHgsqmmiz7AndVQ=");
  EXPECT_TRUE(scram.ServerSignatureMatches("v=6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4="));
  // A server that does not know the password cannot make the signature.
  EXPECT_FALSE(scram.ServerSignatureMatches("v=AAAATRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4="));
  // An e= field is the server's report of an error, so it proves nothing, and neither does an
  // empty message.
  EXPECT_FALSE(scram.ServerSignatureMatches("e=invalid-proof"));
  EXPECT_FALSE(scram.ServerSignatureMatches(""));
}

// A refusal has two sides: ClientFinal gives no value, and afterwards even the signature that is
// right for the RFC exchange must not match. The 4096 rounds of kServerFirst are accepted, while
// 0, 99999999 and a word are not.
TEST(SaslMechanismsTest, ScramRefusesAServerFirstMessageThatIsNotOne) {
  const char* const bad[] = {
      "r=someoneelse%hvYDpWUa2RaTC,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096",  // not our nonce
      "r=rOprNGfwEbeRWgbNEkqO,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096",        // nothing added by the server
      "r=rOprNGfwEbeRWgbNEkqO%hv,i=4096",                                // no salt
      "r=rOprNGfwEbeRWgbNEkqO%hv,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=0",        // no rounds
      "r=rOprNGfwEbeRWgbNEkqO%hv,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=99999999",  // rounds to stall us
      "r=rOprNGfwEbeRWgbNEkqO%hv,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=many",
      "",
  };
  for (const char* message : bad) {
    SCOPED_TRACE(message);
    ScramSha256 scram("user", "pencil", "rOprNGfwEbeRWgbNEkqO");
    EXPECT_FALSE(scram.ClientFinal(message).has_value());
    EXPECT_FALSE(scram.ServerSignatureMatches("v=6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4="));
  }
}

TEST(SaslMechanismsTest, ScramEscapesTheUserNameAndMakesFreshNonces) {
  // In a SCRAM user name "=" and "," would be read as syntax, so they become =3D and =2C.
  EXPECT_EQ(ScramSha256("a=b,c", "x", "nonce").ClientFirst(), "n,,n=a=3Db=2Cc,r=nonce");
  // Without a third argument the object makes its own nonce, so two clients for the same user must
  // differ in their first message.
  ScramSha256 first("user", "pencil"), second("user", "pencil");
  EXPECT_NE(first.ClientFirst(), second.ClientFirst());
  // The prefix has 12 characters, so the message needs at least 32, which leaves 20 or more for
  // the nonce.
  EXPECT_GE(first.ClientFirst().size(), std::string("n,,n=user,r=").size() + 20);
}

// With kAuto the order is SCRAM-SHA-256, CRAM-MD5, PLAIN, LOGIN, whatever the order or letter case
// of the list, and XOAUTH2 is passed over. A forced mechanism is used even when the server does
// not list it, and kNone chooses nothing.
TEST(SaslMechanismsTest, ChoosesTheStrongestOfferedOrTheForcedMechanism) {
  using Offered = std::vector<std::string>;
  struct Case {
    AuthSetting setting;
    Offered offered;
    std::optional<SaslMechanism> chosen;
    // Rows that leave this out describe a connection that is not in clear text. The flag changes
    // the result for a list of PLAIN and SCRAM-SHA-1: PLAIN is chosen without it, nothing with it.
    // A forced kPlain is kept even in clear text.
    bool clear_text = false;
  };
  const Case cases[] = {
      {AuthSetting::kAuto, {"LOGIN", "PLAIN", "CRAM-MD5", "SCRAM-SHA-256"}, SaslMechanism::kScramSha256},
      {AuthSetting::kAuto, {"login", "plain", "cram-md5"}, SaslMechanism::kCramMd5},
      {AuthSetting::kAuto, {"LOGIN", "PLAIN"}, SaslMechanism::kPlain},
      {AuthSetting::kAuto, {"LOGIN", "XOAUTH2"}, SaslMechanism::kLogin},
      {AuthSetting::kAuto, {"XOAUTH2"}, std::nullopt},
      {AuthSetting::kAuto, {}, std::nullopt},
      {AuthSetting::kLogin, {"PLAIN", "SCRAM-SHA-256"}, SaslMechanism::kLogin},
      {AuthSetting::kCramMd5, {}, SaslMechanism::kCramMd5},
      {AuthSetting::kNone, {"PLAIN"}, std::nullopt},
      // Over clear text, never the password itself while the server can
      // take a proof of it instead.
      {AuthSetting::kAuto, {"PLAIN", "LOGIN", "CRAM-MD5"}, SaslMechanism::kCramMd5, true},
      {AuthSetting::kAuto, {"LOGIN", "SCRAM-SHA-256"}, SaslMechanism::kScramSha256, true},
      {AuthSetting::kAuto, {"LOGIN", "PLAIN"}, SaslMechanism::kPlain, true},
      {AuthSetting::kAuto, {"LOGIN"}, SaslMechanism::kLogin, true},
      {AuthSetting::kAuto, {"PLAIN", "SCRAM-SHA-1"}, std::nullopt, true},
      {AuthSetting::kAuto, {"PLAIN", "SCRAM-SHA-1"}, SaslMechanism::kPlain, false},
      {AuthSetting::kPlain, {"PLAIN", "CRAM-MD5"}, SaslMechanism::kPlain, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AuthSettingName(c.setting) + (c.clear_text ? " in clear text" : ""));
    EXPECT_EQ(ChooseMechanism(c.setting, c.offered, c.clear_text), c.chosen);
  }
}

TEST(SaslMechanismsTest, SettingNamesReadBackAndOthersAreRefused) {
  for (AuthSetting setting : {AuthSetting::kNone, AuthSetting::kAuto, AuthSetting::kPlain, AuthSetting::kLogin,
                              AuthSetting::kCramMd5, AuthSetting::kScramSha256}) {
    AuthSetting read = AuthSetting::kNone;
    EXPECT_TRUE(ParseAuthSetting(AuthSettingName(setting), read));
    EXPECT_EQ(read, setting);
  }
  // Starting from another value shows that the parse wrote the result. The refused name afterwards
  // must leave that result as it was.
  AuthSetting read = AuthSetting::kLogin;
  EXPECT_TRUE(ParseAuthSetting("SCRAM-SHA-256", read));
  EXPECT_EQ(read, AuthSetting::kScramSha256);
  EXPECT_FALSE(ParseAuthSetting("digest-md5", read));
  EXPECT_EQ(read, AuthSetting::kScramSha256);
}

TEST(SaslMechanismsTest, OAuthMessagesCarryTheTokenAsTheirSpecificationsSay) {
  struct Case {
    OAuthMechanism mechanism;
    std::string user;
    std::string message;
    std::string answer_to_error;
  };
  // The literals are split before "auth" because a hex escape takes in every hex digit that
  // follows: \x01a would be one character. The row order matters too, since the base64 check after
  // the loop uses the first row.
  const Case cases[] = {
      // Google's XOAUTH2 example.
      {OAuthMechanism::kXoauth2, "someuser@example.com",
       std::string("user=someuser@example.com\x01" "auth=Bearer ya29.vF9dft4qmTc2Nvb3RlckBhdHRhdmlzdGEuY29tCg\x01\x01"), ""},
      // RFC 7628 3.2.1, with the port of the server the client talks to.
      {OAuthMechanism::kOAuthBearer, "user@example.com",
       std::string("n,a=user@example.com,\x01host=server.example.com\x01port=143\x01"
                   "auth=Bearer ya29.vF9dft4qmTc2Nvb3RlckBhdHRhdmlzdGEuY29tCg\x01\x01"),
       "\x01"},
      // The GS2 header escapes "," and "=" in the user name.
      {OAuthMechanism::kOAuthBearer, "a,b=c",
       std::string("n,a=a=2Cb=3Dc,\x01host=server.example.com\x01port=143\x01"
                   "auth=Bearer ya29.vF9dft4qmTc2Nvb3RlckBhdHRhdmlzdGEuY29tCg\x01\x01"),
       "\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(OAuthMechanismName(c.mechanism) + " " + c.user);
    EXPECT_EQ(OAuthInitialResponse(c.mechanism, c.user, "ya29.vF9dft4qmTc2Nvb3RlckBhdHRhdmlzdGEuY29tCg",
                                   "server.example.com", 143),
              c.message);
    // The answer to an error challenge is empty for XOAUTH2 and a single \x01 byte for
    // OAUTHBEARER.
    EXPECT_EQ(OAuthErrorChallengeAnswer(c.mechanism), c.answer_to_error);
  }
  // The base64 form Google documents for its example.
  EXPECT_EQ(SaslBase64(cases[0].message),
            "dXNlcj1zb21ldXNlckBleGFtcGxlLmNvbQFhdXRoPUJlYXJlciB5YTI5LnZGOWRmdDRxbVRjMk52YjNSbGNrQmhkSFJo"
            "ZG1semRHRXVZMjl0Q2cBAQ==");
}

// An empty list and a list without an OAuth mechanism are different cases: the first gives
// XOAUTH2, the second no mechanism. When both are listed OAUTHBEARER wins even if it comes later,
// and letter case does not count.
TEST(SaslMechanismsTest, ChoosesOAuthBearerWhenListedElseXoauth2) {
  using Offered = std::vector<std::string>;
  const std::pair<Offered, std::optional<OAuthMechanism>> cases[] = {
      {{"PLAIN", "XOAUTH2", "OAUTHBEARER"}, OAuthMechanism::kOAuthBearer},
      {{"oauthbearer"}, OAuthMechanism::kOAuthBearer},
      {{"LOGIN", "XOAUTH2"}, OAuthMechanism::kXoauth2},
      {{"PLAIN", "LOGIN"}, std::nullopt},
      // A server that lists nothing may still take it.
      {{}, OAuthMechanism::kXoauth2},
  };
  for (const auto& [offered, chosen] : cases) EXPECT_EQ(ChooseOAuthMechanism(offered), chosen);
}

TEST(SaslMechanismsTest, ErrorChallengeSaysWhetherAFreshTokenMayHelp) {
  struct Case {
    std::string challenge;
    // No value means that no status could be read: the challenge is empty, is not a JSON object,
    // lacks the key, or holds an object there. A number is read as its text, so 401 gives "401".
    std::optional<std::string> status;
    bool fresh_token_may_help;
  };
  const Case cases[] = {
      // Dovecot's answers, RFC 7628's and Google's.
      {R"({"status":"invalid_token"})", "invalid_token", true},
      {R"({"status":"401","schemes":"bearer","scope":"mail"})", "401", true},
      {R"({"status":"invalid_token","scope":"example_scope","openid-configuration":"https://e/.well-known"})",
       "invalid_token", true},
      {R"({"status":401})", "401", true},
      // A missing scope or a bad request is not cured by a fresh token.
      {R"({"status":"insufficient_scope","scope":"mail"})", "insufficient_scope", false},
      {R"({"status":"400"})", "400", false},
      // Nothing to read: the refusal may well be the token's.
      {"", std::nullopt, true},
      {"garbled \x01\xff", std::nullopt, true},
      {R"({"scope":"mail"})", std::nullopt, true},
      {R"(["status","invalid_scope"])", std::nullopt, true},
      {R"({"status":{"nested":true}})", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.challenge);
    EXPECT_EQ(OAuthChallengeStatus(c.challenge), c.status);
    EXPECT_EQ(FreshTokenMayHelp(c.challenge), c.fresh_token_may_help);
  }
}

}  // namespace
}  // namespace tw
