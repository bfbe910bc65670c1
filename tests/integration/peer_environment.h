// The real servers that tests/peers/start-dovecot and start-smtp started, as
// the VAR=value lines they printed (exported by scripts/test). A test whose
// server is absent or unreachable skips itself, except under CI=true: there
// the servers are part of the run, and a missing one must fail it rather than
// pass it quietly with nothing tested.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace tw::testing {

inline std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// True when the run is a CI run, where every integration test must run.
inline bool PeersRequired() { return EnvironmentValue("CI") == "true"; }

// True when something accepts connections on 127.0.0.1:port.
inline bool AcceptsConnections(const std::string& port) {
  int number = std::atoi(port.c_str());
  if (number <= 0 || number > 65535) return false;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(number));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

struct Pop3Peer {
  std::string port = EnvironmentValue("TIDEWING_TEST_POP3_PORT");
  std::string user = EnvironmentValue("TIDEWING_TEST_POP3_USER");
  std::string password = EnvironmentValue("TIDEWING_TEST_POP3_PASSWORD");
  std::string maildir = EnvironmentValue("TIDEWING_TEST_POP3_MAILDIR");
  // The POP3S port, the test CA's file (for SSL_CERT_FILE) and the SHA-256
  // fingerprint of the server's certificate; the plain port offers STLS.
  std::string pop3s_port = EnvironmentValue("TIDEWING_TEST_POP3S_PORT");
  std::string ca_file = EnvironmentValue("TIDEWING_TEST_POP3_CA_FILE");
  std::string fingerprint = EnvironmentValue("TIDEWING_TEST_POP3_CERT_SHA256");
  bool Present() const { return !port.empty() && !user.empty() && !maildir.empty(); }
  bool TlsPresent() const { return Present() && !pop3s_port.empty() && !ca_file.empty() && !fingerprint.empty(); }
  // Why the server cannot be used, or "" when it can.
  std::string Problem() const {
    if (!TlsPresent()) return "no Dovecot (TIDEWING_TEST_POP3_* unset): run through scripts/test";
    if (!AcceptsConnections(port)) return "no Dovecot listening on 127.0.0.1:" + port;
    return "";
  }
};

struct SmtpPeer {
  std::string port = EnvironmentValue("TIDEWING_TEST_SMTP_PORT");
  std::string spool = EnvironmentValue("TIDEWING_TEST_SMTP_SPOOL");
  // The port with STARTTLS and AUTH (both required), the SMTPS port, the one
  // user who may send through them, and the test CA's file.
  std::string submission_port = EnvironmentValue("TIDEWING_TEST_SMTP_SUBMISSION_PORT");
  std::string smtps_port = EnvironmentValue("TIDEWING_TEST_SMTPS_PORT");
  std::string user = EnvironmentValue("TIDEWING_TEST_SMTP_USER");
  std::string password = EnvironmentValue("TIDEWING_TEST_SMTP_PASSWORD");
  std::string ca_file = EnvironmentValue("TIDEWING_TEST_SMTP_CA_FILE");
  bool Present() const { return !port.empty() && !spool.empty(); }
  bool TlsPresent() const {
    return Present() && !submission_port.empty() && !smtps_port.empty() && !password.empty() && !ca_file.empty();
  }
  std::string Problem() const {
    if (!TlsPresent()) return "no SMTP server (TIDEWING_TEST_SMTP_* unset): run through scripts/test";
    if (!AcceptsConnections(port)) return "no SMTP server listening on 127.0.0.1:" + port;
    return "";
  }
};

// The local OAuth 2.0 authorization server (tests/peers/start-oauth): its
// https:// address, the test CA's file (for SSL_CERT_FILE) and the one
// client id it knows.
struct OAuthPeer {
  std::string url = EnvironmentValue("TIDEWING_TEST_OAUTH_URL");
  std::string ca_file = EnvironmentValue("TIDEWING_TEST_OAUTH_CA");
  std::string client_id = EnvironmentValue("TIDEWING_TEST_OAUTH_CLIENT_ID");
  bool Present() const { return !url.empty() && !ca_file.empty() && !client_id.empty(); }
  std::string Port() const { return url.substr(url.rfind(':') + 1); }
  std::string Problem() const {
    if (!Present()) return "no OAuth server (TIDEWING_TEST_OAUTH_* unset): run through scripts/test";
    if (!AcceptsConnections(Port())) return "no OAuth server listening at " + url;
    return "";
  }
};

}  // namespace tw::testing

// In a test's SetUp: skips the test when its server cannot be used, or fails
// it under CI=true.
#define TW_REQUIRE_PEER(peer)                                                                  \
  do {                                                                                         \
    const std::string tw_peer_problem = (peer).Problem();                                      \
    if (!tw_peer_problem.empty()) {                                                            \
      if (::tw::testing::PeersRequired()) FAIL() << tw_peer_problem << " (required: CI=true)"; \
      GTEST_SKIP() << tw_peer_problem;                                                         \
    }                                                                                          \
  } while (0)
