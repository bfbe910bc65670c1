// The TLS stream over the plain socket, against a scripted server that plays
// TLS with certificates made for each test: what verifies, what does not and
// why, a handler that trusts a certificate by its fingerprint, servers that
// answer the handshake with garbage, hang up or stay silent, and decrypted
// bytes that are read without waiting on the socket.
#include "platform/tls_stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "transport/scripted_server.h"
#include "transport/test_certificates.h"

namespace tw {
namespace {

using testing::ScriptedConnection;
using testing::ScriptedServer;
using testing::TestCertificate;
using testing::TestCertificateAuthority;
using Clock = std::chrono::steady_clock;

// Errors are kept with code and text and disconnects are counted, so a test can demand exactly one
// of each.
struct SocketEvents {
  std::vector<std::pair<int, std::string>> errors;
  int disconnects = 0;
};

void Watch(TcpSocket& socket, SocketEvents& events) {
  socket.OnError = [&events](TcpSocket&, int code, const std::string& text) { events.errors.push_back({code, text}); };
  socket.OnDisconnected = [&events](TcpSocket&) { ++events.disconnects; };
}

// Each test gets a fixture of its own and thus a fresh CA, whose certificate SetUp writes to a
// file. Nothing trusts that file yet: a test that wants it trusted points SSL_CERT_FILE at it
// before the handshake.
class TlsStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ca_file_ = folder_.File("ca.pem");
    testing::WriteTextFile(ca_file_, ca_.Certificate().certificate_pem);
  }

  // The server's half: a handshake with `certificate`, one line read and
  // answered, unless the handshake fails.
  static ScriptedServer EchoServer(const TestCertificate& certificate) {
    // The certificate is captured by value because the script runs in the server's thread, after
    // this function has returned and the caller's temporary may be gone.
    return ScriptedServer([certificate](ScriptedConnection& connection) {
      // In the tests that reject the certificate a failed handshake is expected, so the script
      // just ends.
      if (!connection.StartTls(certificate)) return;
      std::string line = connection.ReadLine();
      // ReadLine also returns "" when the client closed, so Closed() tells that apart from an
      // empty line.
      if (!connection.Closed()) connection.Send("echo " + line + "\r\n");
      // Keeps the server's end open, so that the client closes first.
      connection.WaitForClose(3000);
    });
  }

  testing::TempFolder folder_;
  TestCertificateAuthority ca_;
  std::string ca_file_;
};

TEST_F(TlsStreamTest, VerifiedConnectionCarriesLinesBothWays) {
  testing::ScopedEnvironment ca("SSL_CERT_FILE", ca_file_);
  struct Case {
    std::string alt_name, host;
  };
  // An address is matched against IP entries and a name against DNS entries, so both kinds are
  // tried.
  for (const Case& c : {Case{"IP:127.0.0.1", "127.0.0.1"}, Case{"DNS:localhost", "localhost"}}) {
    SCOPED_TRACE(c.host);
    ScriptedServer server = EchoServer(ca_.Issue({c.alt_name}));
    TcpSocket socket;
    SocketEvents events;
    Watch(socket, events);
    // Only the address is passed as numeric; "localhost" has to go through a real lookup.
    ASSERT_TRUE(socket.Connect(c.host, server.Port(), c.host == "127.0.0.1", 5000));
    TlsStream stream(socket);
    // The handler is for certificates that fail verification. It must not be called here, and as
    // it answers false, a call would also stop the handshake.
    bool asked = false;
    ASSERT_TRUE(stream.Handshake(c.host, 5000, [&](const ServerCertificate&, const std::string&) {
      asked = true;
      return false;
    }));
    EXPECT_FALSE(asked);
    // A text comparison that works for these names: "TLSv1.3" sorts after "TLSv1.2", while
    // "TLSv1.1" and "TLSv1" sort before it.
    EXPECT_GE(stream.ProtocolVersion(), "TLSv1.2");
    stream.Write("hello\r\n", 1000);
    std::string received;
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (received.find('\n') == std::string::npos) ASSERT_TRUE(stream.ReceiveSome(received, 1024, deadline));
    EXPECT_EQ(received, "echo hello\r\n");
    stream.Close();
    EXPECT_FALSE(stream.Connected());
    // Closing from the client's own side is not an error.
    EXPECT_TRUE(events.errors.empty());
    // ReceivedLines joins the server thread, whose script waits for the client to close, so it
    // comes after stream.Close().
    EXPECT_EQ(server.ReceivedLines(), std::vector<std::string>{"hello"});
  }
}

TEST_F(TlsStreamTest, CertificateThatDoesNotVerifyStopsTheConnectionNamingTheReason) {
  struct Case {
    const char* name;
    TestCertificate certificate;
    std::string host;
    bool ca_given;
    std::string reason;
  };
  // Each case has its own reason to fail. The validity pairs are days from now: {-30, -1} ended
  // yesterday and {2, 30} starts the day after tomorrow. The same wrong DNS name gives two
  // different reasons, depending on whether the client asked for an address or a host name. The
  // expected texts are OpenSSL's own wording.
  const Case cases[] = {
      {"CA not given", ca_.Issue({"IP:127.0.0.1"}), "127.0.0.1", false, "unable to get local issuer certificate"},
      {"other address", ca_.Issue({"DNS:mail.example.org"}), "127.0.0.1", true, "IP address mismatch"},
      {"other host name", ca_.Issue({"DNS:mail.example.org"}), "localhost", true, "hostname mismatch"},
      {"expired", ca_.Issue({"IP:127.0.0.1"}, {-30, -1}), "127.0.0.1", true, "certificate has expired"},
      {"not yet valid", ca_.Issue({"IP:127.0.0.1"}, {2, 30}), "127.0.0.1", true, "certificate is not yet valid"},
      {"self-signed", testing::SelfSignedCertificate({"IP:127.0.0.1"}), "127.0.0.1", true, "self-signed certificate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedEnvironment ca("SSL_CERT_FILE", c.ca_given ? std::optional<std::string>(ca_file_) : std::nullopt);
    ScriptedServer server = EchoServer(c.certificate);
    TcpSocket socket;
    SocketEvents events;
    Watch(socket, events);
    ASSERT_TRUE(socket.Connect(c.host, server.Port(), c.host == "127.0.0.1", 5000));
    TlsStream stream(socket);
    std::string problem_seen;
    ServerCertificate shown;
    EXPECT_FALSE(stream.Handshake(c.host, 5000, [&](const ServerCertificate& certificate, const std::string& problem) {
      // Copied out so that the checks can run after the handshake; returning false refuses the
      // certificate.
      shown = certificate;
      problem_seen = problem;
      return false;
    }));
    EXPECT_EQ(problem_seen, c.reason);
    // Shows that the handler was given the server's own certificate and not, say, its issuer's.
    EXPECT_EQ(shown.sha256_fingerprint, c.certificate.sha256_fingerprint);
    EXPECT_FALSE(socket.Connected());
    // ASSERT rather than EXPECT, because the next lines index the first element.
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, kSocketErrorCertificate);
    EXPECT_EQ(events.errors[0].second, "The certificate of " + c.host + " is not trusted: " + c.reason);
    EXPECT_EQ(events.disconnects, 1);
  }
}

TEST_F(TlsStreamTest, HandlerMayTrustACertificateByWhatItShows) {
  TestCertificate self_signed = testing::SelfSignedCertificate({"DNS:mail.example.org"});
  ScriptedServer server = EchoServer(self_signed);
  TcpSocket socket;
  ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), true, 5000));
  TlsStream stream(socket);
  ServerCertificate shown;
  // This certificate is signed by no known CA and names another host, so only the handler's true
  // lets the connection through.
  ASSERT_TRUE(stream.Handshake("127.0.0.1", 5000, [&](const ServerCertificate& certificate, const std::string&) {
    shown = certificate;
    return certificate.sha256_fingerprint == self_signed.sha256_fingerprint;
  }));
  // The name is shown last entry first: NewCertificate adds O before CN, and CN leads here.
  EXPECT_EQ(shown.subject, "CN=mail.example.org,O=Tidewing tests");
  EXPECT_EQ(shown.issuer, shown.subject);
  // With the year written first, the order of the texts is the order of the times.
  EXPECT_LT(shown.not_before, shown.not_after);
  // The actual date changes with each run, so only the length of the form is compared, 23
  // characters.
  EXPECT_EQ(shown.not_after.size(), std::string("2026-01-31 12:00:00 UTC").size());
  stream.Write("trusted\r\n", 1000);
  std::string received;
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (received.find('\n') == std::string::npos) ASSERT_TRUE(stream.ReceiveSome(received, 1024, deadline));
  EXPECT_EQ(received, "echo trusted\r\n");
}

TEST_F(TlsStreamTest, ServerThatBreaksTheHandshakeFailsWithinTheTimeout) {
  struct Case {
    const char* name;
    std::function<void(ScriptedConnection&)> script;
    std::string text;
  };
  // Three ways to break the handshake: plain text where a TLS record is due, a close, and silence.
  // In the first and last the script holds the connection open, so the client has to give up by
  // itself.
  const Case cases[] = {
      {"garbage", [](ScriptedConnection& c) {
         c.Send("+OK this is not TLS at all\r\n");
         c.WaitForClose(3000);
       },
       "The TLS handshake with 127.0.0.1 failed: "},
      {"hang-up", [](ScriptedConnection& c) { c.Close(); },
       "The server 127.0.0.1 closed the connection during the TLS handshake"},
      {"silence", [](ScriptedConnection& c) { c.WaitForClose(3000); },
       "The TLS handshake with 127.0.0.1 did not finish in time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    TcpSocket socket;
    SocketEvents events;
    Watch(socket, events);
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), true, 5000));
    TlsStream stream(socket);
    auto start = Clock::now();
    EXPECT_FALSE(stream.Handshake("127.0.0.1", 700, nullptr));
    // Well above the 700 ms timeout for slow machines, but below the silent script's own 3000 ms,
    // so the client's timeout must have ended the wait.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(socket.Connected());
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, kSocketErrorTls);
    // rfind from position 0 can match only at the start, so this is a prefix test; in the garbage
    // case the detail after the colon is left open.
    EXPECT_EQ(events.errors[0].second.rfind(c.text, 0), 0u) << events.errors[0].second;
  }
}

TEST_F(TlsStreamTest, DecryptedBytesAreReadWithoutWaitingOnTheSocket) {
  testing::ScopedEnvironment ca("SSL_CERT_FILE", ca_file_);
  // The certificate is made in the capture, so the script owns it for as long as it runs.
  ScriptedServer server([certificate = ca_.Issue({"IP:127.0.0.1"})](ScriptedConnection& connection) {
    if (!connection.StartTls(certificate)) return;
    // Waits for the client's "go", so the replies are sent only once the client has finished its
    // handshake.
    connection.ReadLine();
    // One record holding two replies; then the server stays silent.
    connection.Send("+OK first\r\n+OK second\r\n");
    connection.WaitForClose(5000);
  });
  TcpSocket socket;
  ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), true, 5000));
  TlsStream stream(socket);
  ASSERT_TRUE(stream.Handshake("127.0.0.1", 5000, nullptr));
  stream.Write("go\r\n", 1000);
  std::string received;
  // The limit is exactly the first reply, 11 bytes with its line end, so the record's other 12
  // bytes stay decrypted inside the stream.
  ASSERT_TRUE(stream.ReceiveSome(received, 11, Clock::now() + std::chrono::seconds(5)));
  EXPECT_EQ(received, "+OK first\r\n");
  // These bytes have already left the socket; waiting for it to become readable would find
  // nothing, since the server sends no more.
  EXPECT_EQ(stream.BufferedBytes(), 12u);
  // A deadline already past: only what the stream holds can come back.
  ASSERT_TRUE(stream.ReceiveSome(received, 1024, Clock::now()));
  // ReceiveSome appends to `received`, so both replies are there.
  EXPECT_EQ(received, "+OK first\r\n+OK second\r\n");
  EXPECT_EQ(stream.BufferedBytes(), 0u);
}

TEST_F(TlsStreamTest, ServerClosingASecuredConnectionIsReportedOnce) {
  testing::ScopedEnvironment ca("SSL_CERT_FILE", ca_file_);
  ScriptedServer server([certificate = ca_.Issue({"IP:127.0.0.1"})](ScriptedConnection& connection) {
    // Closes straight after the handshake, so the client's first read meets the end of the
    // connection.
    if (connection.StartTls(certificate)) connection.Close();
  });
  TcpSocket socket;
  SocketEvents events;
  Watch(socket, events);
  ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port(), true, 5000));
  TlsStream stream(socket);
  ASSERT_TRUE(stream.Handshake("127.0.0.1", 5000, nullptr));
  std::string received;
  try {
    // A timeout would return false and reach ADD_FAILURE; only the exception passes.
    while (stream.ReceiveSome(received, 1024, Clock::now() + std::chrono::seconds(5))) {
    }
    ADD_FAILURE() << "a closed connection must raise";
  } catch (const TcpSocketError& error) {
    EXPECT_EQ(error.Code(), ECONNRESET);
  }
  EXPECT_FALSE(stream.Connected());
  // The stream sits on top of the socket, and a close noticed in both must still give one error
  // and one disconnect.
  ASSERT_EQ(events.errors.size(), 1u);
  EXPECT_EQ(events.errors[0].second, "The connection was closed by the server");
  EXPECT_EQ(events.disconnects, 1);
}

TEST(FingerprintTest, TypedFormsBecomeTheShownForm) {
  const std::string shown = "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89";
  // Text already in the shown form must come back unchanged.
  EXPECT_EQ(NormalizedFingerprint(shown), shown);
  // 64 lower-case digits without separators are put in upper case and split into 32 pairs.
  EXPECT_EQ(NormalizedFingerprint("abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789"), shown);
  EXPECT_EQ(NormalizedFingerprint("ab cd ef 01 23 45 67 89 ab cd ef 01 23 45 67 89 ab cd ef 01 23 45 67 89 ab cd ef 01 "
                                  "23 45 67 89"),
            shown);
  // An empty result means the text is no fingerprint: two bytes here, where SHA-256 has 32.
  EXPECT_EQ(NormalizedFingerprint("AB:CD"), "");                    // too short
  EXPECT_EQ(NormalizedFingerprint(shown.substr(0, 94) + "GG"), "");  // not hex
}

}  // namespace
}  // namespace tw
