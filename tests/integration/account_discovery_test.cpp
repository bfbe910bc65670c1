// The account discovery against the test DNS server and HTTPS server of
// tests/peers/start-discovery and, for the probes, the real Dovecot and SMTP
// server: each source alone, the order in which they win, files and
// certificates that must not be used, and an address nothing is found for.
#include "transport/account_discovery.h"

#include <gtest/gtest.h>

#include "app/options.h"
#include "integration/discovery_peer.h"
#include "platform/ini_file.h"
#include "support/app_fixture.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "transport/server_probe.h"
#include "transport/test_certificates.h"

namespace tw {
namespace {

using testing::ScopedEnvironment;

// Runs DiscoverAccountSettings() against test servers and checks which source supplied each
// server, how confident the result is and what the notes say about the way there. SSL_CERT_FILE
// decides which certificates are trusted, so a test can make a source unusable by pointing it at a
// different authority. Guessed ports are switched off unless a test is about them, which keeps a
// result from coming out of a guess. The probe tests build on the same fixture and add the mail
// servers that guesses are tried on.
bool NotesMention(const DiscoveredSettings& found, const std::string& part) {
  for (const std::string& note : found.notes) {
    if (note.find(part) != std::string::npos) return true;
  }
  return false;
}

// Joins the notes one to a line, for the failure messages: they tell which sources were tried.
std::string Notes(const DiscoveredSettings& found) {
  std::string text;
  for (const std::string& note : found.notes) text += note + "\n";
  return text;
}

// Guesses are only probed where a test asks for it: the usual ports are no
// test server's.
DiscoveryOptions NoGuessPorts() {
  // Starts from the defaults and empties both port lists. With no port to try, a server can only
  // come from the provider table, autoconfig or DNS.
  DiscoveryOptions options;
  options.pop3_guess_ports.clear();
  options.smtp_guess_ports.clear();
  return options;
}

class AccountDiscoveryTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    TW_REQUIRE_PEER(peer_);
  }

  // The ASSERT leaves only this helper, not the test that called it. It is there so that an empty
  // result is not dereferenced below.
  void ExpectServer(const std::optional<FoundServer>& found, const std::string& host, int port,
                    const std::string& security, const std::string& source) {
    ASSERT_TRUE(found.has_value()) << host;
    EXPECT_EQ(found->server.host, host);
    EXPECT_EQ(found->server.port, port);
    EXPECT_EQ(found->server.security, security);
    EXPECT_EQ(found->source, source);
  }

  testing::DiscoveryPeer peer_;
  // Needs peer_ to be declared above it, since members are initialized in the order of declaration
  // and this one reads peer_.ca_file. The same holds for folder_ and other_ca_file_.
  ScopedEnvironment trust_{"SSL_CERT_FILE", peer_.ca_file};
  testing::TempFolder folder_;
  // Only a path at this point; the one test that uses the file writes it.
  std::string other_ca_file_ = folder_.File("other-ca.pem");
};

TEST_F(AccountDiscoveryTest, EachSourceAlone) {
  // One row per way of finding a server. The user column shows that the log-in name differs as
  // well: autoconfig can ask for the local part, "Ann", or for the whole address, while the DNS
  // rows give the whole address.
  const struct {
    const char* address;
    const char* pop3_host;
    int pop3_port;
    const char* pop3_security;
    const char* smtp_host;
    int smtp_port;
    const char* smtp_security;
    const char* source;
    const char* confidence;
    const char* user;
  } cases[] = {
      {"Ann@auto.example.test", "pop.auto.example.test", 995, "tls", "smtp.auto.example.test", 587, "starttls",
       kFoundByAutoconfig, "high", "Ann"},
      {"bo@wellknown.example.test", "pop.wellknown.example.test", 995, "tls", "smtp.wellknown.example.test", 465,
       "tls", kFoundByAutoconfig, "high", "bo@wellknown.example.test"},
      // Priority 10 before 20, weight 50 before 5; "." refuses _submissions, so _submission with STARTTLS.
      {"cy@srv.example.test", "heavy.srv.example.test", 1995, "tls", "submit.srv.example.test", 1587, "starttls",
       kFoundByDns, "medium", "cy@srv.example.test"},
      {"di@mx.example.test", "pop.gmail.com", 995, "tls", "smtp.gmail.com", 465, "tls", kFoundByDns, "medium",
       "di@mx.example.test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // Without guess ports a broken source shows up as a missing server instead of being covered by
    // a guess.
    DiscoveredSettings found = DiscoverAccountSettings(c.address, NoGuessPorts());
    ExpectServer(found.pop3, c.pop3_host, c.pop3_port, c.pop3_security, c.source);
    ExpectServer(found.smtp, c.smtp_host, c.smtp_port, c.smtp_security, c.source);
    EXPECT_EQ(found.Confidence(), c.confidence);
    EXPECT_EQ(found.user_name, c.user);
    EXPECT_FALSE(found.NeedsConfirmation());
    EXPECT_EQ(DiscoveryProblem(found), "");
  }
}

TEST_F(AccountDiscoveryTest, TheAddressIsSentToTheAutoconfigServer) {
  // The plus sign matters here: left bare in a query it is commonly read as a space, so it must
  // arrive as %2B, and the at sign as %40.
  DiscoverAccountSettings("ann+x@auto.example.test", NoGuessPorts());
  std::string log = testing::ReadTestFile(peer_.workdir + "/requests.log");
  EXPECT_NE(log.find("autoconfig.auto.example.test /mail/config-v1.1.xml emailaddress=ann%2Bx%40auto.example.test"),
            std::string::npos)
      << log;
}

// The MX host belongs to a known provider, so the result carries that provider's sign-in method
// besides its servers.
TEST_F(AccountDiscoveryTest, MXRecordsSendTheAccountToTheProvidersSignIn) {
  DiscoveredSettings found = DiscoverAccountSettings("di@mx.example.test", NoGuessPorts());
  EXPECT_EQ(found.authentication, "oauth2");
  EXPECT_EQ(found.oauth_provider, "Google");
  EXPECT_TRUE(NotesMention(found, "aspmx.l.google.com")) << Notes(found);
}

TEST_F(AccountDiscoveryTest, TheProviderTableWinsOverAutoconfig) {
  IniFile options = OptionsFile();
  // This domain also has an autoconfig file, so both sources could answer and the test shows which
  // one comes first. The provider's name, "Example", is the part of the section name after the
  // prefix.
  options.WriteString("OAuthProvider Example", "Domains", "auto.example.test");
  options.WriteString("OAuthProvider Example", "POP3Server", "pop.provider.test");
  options.WriteString("OAuthProvider Example", "POP3Port", "995");
  options.WriteString("OAuthProvider Example", "SMTPServer", "smtp.provider.test");
  options.WriteString("OAuthProvider Example", "SMTPPort", "465");
  DiscoveredSettings found = DiscoverAccountSettings("ann@auto.example.test", NoGuessPorts());
  ExpectServer(found.pop3, "pop.provider.test", 995, "tls", kFoundByProvider);
  ExpectServer(found.smtp, "smtp.provider.test", 465, "tls", kFoundByProvider);
  EXPECT_EQ(found.authentication, "oauth2");
  EXPECT_EQ(found.oauth_provider, "Example");
  // No note about autoconfig means that it was not consulted, rather than consulted and overruled.
  EXPECT_FALSE(NotesMention(found, "Autoconfig")) << Notes(found);
}

TEST_F(AccountDiscoveryTest, AutoconfigWinsOverDnsAndDnsFillsWhatItLacks) {
  // auto.example.test also has SRV records; they are not even asked for.
  DiscoveredSettings found = DiscoverAccountSettings("ann@auto.example.test", NoGuessPorts());
  ExpectServer(found.pop3, "pop.auto.example.test", 995, "tls", kFoundByAutoconfig);
  EXPECT_FALSE(NotesMention(found, "DNS")) << Notes(found);

  // pop-only.example.test's file names no SMTP server; its SRV record does.
  found = DiscoverAccountSettings("ed@pop-only.example.test", NoGuessPorts());
  ExpectServer(found.pop3, "pop.pop-only.example.test", 995, "tls", kFoundByAutoconfig);
  ExpectServer(found.smtp, "submit.pop-only.example.test", 587, "starttls", kFoundByDns);
  // With POP3 from autoconfig and SMTP from DNS, the result as a whole is reported under the
  // weaker source, so the confidence is medium and not the high that autoconfig alone gets.
  EXPECT_EQ(found.Source(), kFoundByDns);
  EXPECT_EQ(found.Confidence(), "medium");
  EXPECT_EQ(found.user_name, "ed@pop-only.example.test");
}

TEST_F(AccountDiscoveryTest, AutoconfigThatMustNotBeUsedFallsBackToDns) {
  testing::WriteTextFile(other_ca_file_, testing::TestCertificateAuthority("Another CA").Certificate().certificate_pem);
  // Each domain has an autoconfig source that fails in its own way, and DNS records to fall back
  // on. The note part proves that the file was refused for the expected reason and not merely
  // missed.
  const struct {
    const char* name;
    const char* address;
    std::string ca_file;
    const char* note_part;
  } cases[] = {
      {"external entity", "fi@hostile.example.test", peer_.ca_file, "document type"},
      {"huge file", "gu@huge.example.test", peer_.ca_file, "larger than expected"},
      // Another CA is trusted; the one that signed the autoconfig server's certificate is not.
      {"certificate of an unknown CA", "ha@auto.example.test", other_ca_file_, "Autoconfig: https://"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes the place of the fixture's trust_ for this one case. The first two rows name the same
    // authority again; the third trusts only the unrelated one.
    ScopedEnvironment trust("SSL_CERT_FILE", c.ca_file);
    DiscoveredSettings found = DiscoverAccountSettings(c.address, NoGuessPorts());
    // Stops the test here if DNS gave nothing, because the next lines dereference pop3.
    ASSERT_TRUE(found.pop3.has_value()) << Notes(found);
    EXPECT_EQ(found.pop3->source, kFoundByDns);
    EXPECT_EQ(found.pop3->server.port, 995);
    EXPECT_TRUE(NotesMention(found, c.note_part)) << Notes(found);
  }
}

TEST_F(AccountDiscoveryTest, NothingFoundSaysSoClearly) {
  // Uses the default options, guess ports included. The guessed name has no address, so the guess
  // ends at the lookup, as the note below shows.
  DiscoveredSettings found = DiscoverAccountSettings("jo@none.example.test");
  EXPECT_FALSE(found.Found());
  EXPECT_EQ(DiscoveryProblem(found),
            "No server settings were found for jo@none.example.test. Please enter the servers by hand.");
  EXPECT_TRUE(NotesMention(found, "pop.none.example.test has no address.")) << Notes(found);

  // In turn: nothing at all, no at sign, no domain, no local part, and a blank inside the domain.
  // They get a different message from an address that is well formed but unknown.
  for (const char* not_an_address : {"", "jo", "jo@", "@none.example.test", "jo@bad domain.test"}) {
    SCOPED_TRACE(not_an_address);
    found = DiscoverAccountSettings(not_an_address);
    EXPECT_FALSE(found.Found());
    EXPECT_NE(DiscoveryProblem(found).find("is not a mail address"), std::string::npos);
  }
}

// The probes meet the real Dovecot and SMTP server; the test resolver puts
// pop.guess.example.test and smtp.guess.example.test at 127.0.0.1.
class ProbeTest : public AccountDiscoveryTest {
 protected:
  void SetUp() override {
    AccountDiscoveryTest::SetUp();
    // A skip in the base set-up only returns from that function. Without this check the set-up
    // would go on for a test that is already skipped.
    if (IsSkipped()) return;
    TW_REQUIRE_PEER(pop3_);
    TW_REQUIRE_PEER(smtp_);
    // SSL_CERT_FILE names a single file, while the two mail servers have different authorities, so
    // both certificates go into one PEM file.
    testing::WriteTestFile(both_cas_, testing::ReadTestFile(pop3_.ca_file) + testing::ReadTestFile(smtp_.ca_file));
  }
  static int Port(const std::string& text) { return std::stoi(text); }
  ProbeTarget Target(const std::string& port, ConnectionSecurity security) {
    return ProbeTarget{"127.0.0.1", "127.0.0.1", Port(port), security, 5000};
  }

  testing::Pop3Peer pop3_;
  testing::SmtpPeer smtp_;
  std::string both_cas_ = folder_.File("cas.pem");
};

TEST_F(ProbeTest, ProbesSecureAsAsked) {
  ScopedEnvironment trust("SSL_CERT_FILE", both_cas_);
  const struct {
    const char* name;
    // A pointer to the probe function lets one table cover both protocols, including each probe
    // aimed at the other protocol's server.
    ProbeResult (*probe)(const ProbeTarget&);
    std::string port;
    ConnectionSecurity security;
    bool answers;
    const char* error_part;
  } cases[] = {
      {"POP3S", ProbePop3Server, pop3_.pop3s_port, ConnectionSecurity::kTls, true, ""},
      {"POP3 with STLS", ProbePop3Server, pop3_.port, ConnectionSecurity::kStartTls, true, ""},
      {"TLS asked of a clear-text port", ProbePop3Server, pop3_.port, ConnectionSecurity::kTls, false, ""},
      {"SMTPS", ProbeSmtpServer, smtp_.smtps_port, ConnectionSecurity::kTls, true, ""},
      {"submission with STARTTLS", ProbeSmtpServer, smtp_.submission_port, ConnectionSecurity::kStartTls, true, ""},
      {"SMTP without STARTTLS", ProbeSmtpServer, smtp_.port, ConnectionSecurity::kStartTls, false,
       "does not offer STARTTLS"},
      {"an SMTP server is no POP3 server", ProbePop3Server, smtp_.port, ConnectionSecurity::kStartTls, false,
       "does not greet as a POP3 server"},
      {"a POP3 server is no SMTP server", ProbeSmtpServer, pop3_.port, ConnectionSecurity::kStartTls, false,
       "does not answer as an SMTP server"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeResult result = c.probe(Target(c.port, c.security));
    EXPECT_EQ(result.answered, c.answers) << result.error;
    // An error text must be present exactly when the probe was not answered; a failure without a
    // reason would leave the notes empty.
    EXPECT_EQ(result.error.empty(), c.answers) << result.error;
    EXPECT_NE(result.error.find(c.error_part), std::string::npos) << result.error;
    if (result.answered) {
      EXPECT_EQ(result.certificate_problem, "");
    }
  }
  // Nothing listening.
  ProbeResult closed = ProbePop3Server(Target("1", ConnectionSecurity::kTls));
  EXPECT_FALSE(closed.answered);
  EXPECT_FALSE(closed.error.empty());
}

TEST_F(ProbeTest, GuessesPreferTlsAndMustBeConfirmed) {
  ScopedEnvironment trust("SSL_CERT_FILE", both_cas_);
  DiscoveryOptions options;
  // The order of the list is the order of preference: both ports would answer, and the TLS one,
  // listed first, has to win.
  options.pop3_guess_ports = {{Port(pop3_.pop3s_port), ConnectionSecurity::kTls},
                              {Port(pop3_.port), ConnectionSecurity::kStartTls}};
  options.smtp_guess_ports = {{Port(smtp_.smtps_port), ConnectionSecurity::kTls},
                              {Port(smtp_.submission_port), ConnectionSecurity::kStartTls}};
  DiscoveredSettings found = DiscoverAccountSettings("ki@guess.example.test", options);
  ExpectServer(found.pop3, "pop.guess.example.test", Port(pop3_.pop3s_port), "tls", kFoundByGuess);
  ExpectServer(found.smtp, "smtp.guess.example.test", Port(smtp_.smtps_port), "tls", kFoundByGuess);
  // A server that answers on a guessed name need not be the right one, hence the low confidence
  // and the confirmation.
  EXPECT_EQ(found.Confidence(), "low");
  EXPECT_TRUE(found.NeedsConfirmation());
  EXPECT_EQ(found.user_name, "ki@guess.example.test");
  // The servers' certificates name 127.0.0.1, not the guessed names: said, not fatal.
  EXPECT_TRUE(NotesMention(found, "certificate did not verify")) << Notes(found);

  // Without the TLS ports, STARTTLS on the next ones.
  options.pop3_guess_ports.erase(options.pop3_guess_ports.begin());
  options.smtp_guess_ports.erase(options.smtp_guess_ports.begin());
  found = DiscoverAccountSettings("ki@guess.example.test", options);
  ExpectServer(found.pop3, "pop.guess.example.test", Port(pop3_.port), "starttls", kFoundByGuess);
  ExpectServer(found.smtp, "smtp.guess.example.test", Port(smtp_.submission_port), "starttls", kFoundByGuess);
}

}  // namespace
}  // namespace tw
