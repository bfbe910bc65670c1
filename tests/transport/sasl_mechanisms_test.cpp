// The SASL mechanisms against the examples of their RFCs, SCRAM's checks of
// what the server sends, and the choice of a mechanism from a server's list.
#include "transport/sasl_mechanisms.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(SaslMechanismsTest, PlainAndCramMd5MatchTheirRfcExamples) {
  EXPECT_EQ(PlainMessage("tim", "tanstaaftanstaaf"), std::string("\0tim\0tanstaaftanstaaf", 21));
  // RFC 2195, section 2.
  EXPECT_EQ(CramMd5Response("tim", "tanstaaftanstaaf", "<1896.697170952@postoffice.reston.mci.net>"),
            "tim b913a602c7eda7a495b4e6e7334d3890");
}

// RFC 7677, section 3.
constexpr const char* kServerFirst =
    "r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096";

TEST(SaslMechanismsTest, ScramSha256MatchesTheRfcExampleAndChecksTheServer) {
  ScramSha256 scram("user", "pencil", "rOprNGfwEbeRWgbNEkqO");
  EXPECT_EQ(scram.ClientFirst(), "n,,n=user,r=rOprNGfwEbeRWgbNEkqO");
  std::optional<std::string> final_message = scram.ClientFinal(kServerFirst);
  ASSERT_TRUE(final_message.has_value());
  EXPECT_EQ(*final_message,
            "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,"
            "p=dHzbZapWIk4jUhN+Ute9ytag9zjfMHgsqmmiz7AndVQ=");
  EXPECT_TRUE(scram.ServerSignatureMatches("v=6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4="));
  // A server that does not know the password cannot make the signature.
  EXPECT_FALSE(scram.ServerSignatureMatches("v=AAAATRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4="));
  EXPECT_FALSE(scram.ServerSignatureMatches("e=invalid-proof"));
  EXPECT_FALSE(scram.ServerSignatureMatches(""));
}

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
  EXPECT_EQ(ScramSha256("a=b,c", "x", "nonce").ClientFirst(), "n,,n=a=3Db=2Cc,r=nonce");
  ScramSha256 first("user", "pencil"), second("user", "pencil");
  EXPECT_NE(first.ClientFirst(), second.ClientFirst());
  EXPECT_GE(first.ClientFirst().size(), std::string("n,,n=user,r=").size() + 20);
}

TEST(SaslMechanismsTest, ChoosesTheStrongestOfferedOrTheForcedMechanism) {
  using Offered = std::vector<std::string>;
  struct Case {
    AuthSetting setting;
    Offered offered;
    std::optional<SaslMechanism> chosen;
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
  AuthSetting read = AuthSetting::kLogin;
  EXPECT_TRUE(ParseAuthSetting("SCRAM-SHA-256", read));
  EXPECT_EQ(read, AuthSetting::kScramSha256);
  EXPECT_FALSE(ParseAuthSetting("digest-md5", read));
  EXPECT_EQ(read, AuthSetting::kScramSha256);
}

}  // namespace
}  // namespace tw
