// TPimPOP through TLS against the real Dovecot of tests/peers, whose
// certificate for 127.0.0.1 comes from a test CA the peer script made: POP3S
// and STLS log in (AUTH PLAIN) and fetch; without the CA, or dialled by
// another name, the certificate is refused with its reason; a fingerprint
// the user accepted stands in for the CA, and a replaced certificate is
// asked about again and refused.
#include <gtest/gtest.h>

#include <fstream>

#include "integration/peer_environment.h"
#include "support/test_maildrop.h"
#include "platform/file_system.h"
#include "platform/tls_stream.h"
#include "support/app_fixture.h"
#include "support/scoped_environment.h"
#include "transport/certificate_trust.h"
#include "transport/pim_pop.h"

namespace tw {
namespace {

struct ErrorEvent {
  int code;
  std::string text;
};

const char kMessage[] =
    "From: Alice <alice@example.org>\r\n"
    "To: bob@example.org\r\n"
    "Subject: Through TLS\r\n"
    "\r\n"
    "Sealed line\r\n";

class DovecotTlsTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    TW_REQUIRE_PEER(peer);
    AppFixture::SetUp();
    testing::EmptyMaildrop(peer.maildir);
    testing::DeliverToMaildrop(peer.maildir, "1000000001.M1P1.test", kMessage);
  }

  void Prepare(TPimPOP& pop, const std::string& host, const std::string& port, ConnectionSecurity security) {
    pop.Host = host;
    pop.Port = port;
    pop.UserId = peer.user;
    pop.UserPasswd = peer.password;
    pop.Security = security;
    pop.OnError = [this](TPimPOP&, int code, const std::string& text) { errors.push_back({code, text}); };
    pop.OnSendTextToSocket = [this](TPimPOP&, const std::string& text) { sent.push_back(text); };
  }

  testing::Pop3Peer peer;
  std::vector<ErrorEvent> errors;
  std::vector<std::string> sent;
};

TEST_F(DovecotTlsTest, Pop3sAndStlsLogInAndFetch) {
  testing::ScopedEnvironment ca("SSL_CERT_FILE", peer.ca_file);
  struct Case {
    ConnectionSecurity security;
    std::string port;
  };
  for (const Case& c : {Case{ConnectionSecurity::kTls, peer.pop3s_port}, Case{ConnectionSecurity::kStartTls, peer.port}}) {
    SCOPED_TRACE(SecurityName(c.security));
    sent.clear();
    TPimPOP pop;
    Prepare(pop, "127.0.0.1", c.port, c.security);
    pop.Connect();
    ASSERT_TRUE(pop.Connected()) << (errors.empty() ? "" : errors[0].text);
    EXPECT_TRUE(pop.Secured());
    ASSERT_TRUE(pop.Login());
    pop.GetMessageCount();
    ASSERT_EQ(pop.MessageCount(), 1u);
    std::unique_ptr<TPimMsg> message = pop.RetrieveMsg(1);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->Subject, "Through TLS");
    EXPECT_EQ(message->Text, std::vector<std::string>{"Sealed line"});
    pop.Quit();
    EXPECT_TRUE(errors.empty());
    // Dovecot lists SASL PLAIN: the login went as AUTH PLAIN, shown masked.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "AUTH PLAIN <CREDENTIALS>\r\n"), sent.end());
  }
  EXPECT_TRUE(prompt_.certificate_questions.empty());
}

TEST_F(DovecotTlsTest, CertificateThatDoesNotVerifyIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    bool ca_given;
    std::string host;
    std::string reason;
  };
  const Case cases[] = {
      {"CA not given", false, "127.0.0.1", "unable to get local issuer certificate"},
      {"another host name", true, "localhost", "hostname mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    testing::ScopedEnvironment ca("SSL_CERT_FILE", c.ca_given ? std::optional<std::string>(peer.ca_file) : std::nullopt);
    TPimPOP pop;
    Prepare(pop, c.host, peer.pop3s_port, ConnectionSecurity::kTls);
    pop.Connect();
    EXPECT_FALSE(pop.Connected());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, kSocketErrorCertificate);
    EXPECT_EQ(errors[0].text, "The certificate of " + c.host + " is not trusted: " + c.reason);
  }
  // The windows' decider asked the user, who rejected (the scripted answer).
  EXPECT_EQ(prompt_.certificate_questions.size(), 2u);
}

TEST_F(DovecotTlsTest, AcceptedFingerprintStandsInForTheCaAndAReplacedCertificateIsRefused) {
  testing::ScopedEnvironment no_ca("SSL_CERT_FILE", std::nullopt);
  const int port = std::stoi(peer.pop3s_port);
  ServerCertificate accepted;
  accepted.sha256_fingerprint = peer.fingerprint;
  ASSERT_TRUE(RememberCertificate("127.0.0.1", port, accepted));
  {
    TPimPOP pop;
    Prepare(pop, "127.0.0.1", peer.pop3s_port, ConnectionSecurity::kTls);
    pop.Connect();
    ASSERT_TRUE(pop.Connected()) << (errors.empty() ? "" : errors[0].text);
    EXPECT_TRUE(pop.Login());
    pop.Quit();
    EXPECT_TRUE(prompt_.certificate_questions.empty());
  }
  // Another certificate was accepted for this server: the one it shows now
  // is not it, so the user is asked again (and says no).
  ServerCertificate other;
  other.sha256_fingerprint = NormalizedFingerprint(std::string(64, 'a'));
  ASSERT_TRUE(RememberCertificate("127.0.0.1", port, other));
  TPimPOP pop;
  Prepare(pop, "127.0.0.1", peer.pop3s_port, ConnectionSecurity::kTls);
  pop.Connect();
  EXPECT_FALSE(pop.Connected());
  ASSERT_EQ(prompt_.certificate_questions.size(), 1u);
  EXPECT_TRUE(prompt_.certificate_questions[0].changed);
  EXPECT_EQ(prompt_.certificate_questions[0].sha256_fingerprint, peer.fingerprint);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, kSocketErrorCertificate);
}

}  // namespace
}  // namespace tw
