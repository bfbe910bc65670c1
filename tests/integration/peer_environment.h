// The real servers that tests/peers/start-dovecot and start-smtp started, as
// the VAR=value lines they printed (exported by scripts/test). A test whose
// server is absent skips itself.
#pragma once

#include <cstdlib>
#include <string>

namespace tw::testing {

inline std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct Pop3Peer {
  std::string port = EnvironmentValue("TIDEWING_TEST_POP3_PORT");
  std::string user = EnvironmentValue("TIDEWING_TEST_POP3_USER");
  std::string password = EnvironmentValue("TIDEWING_TEST_POP3_PASSWORD");
  std::string maildir = EnvironmentValue("TIDEWING_TEST_POP3_MAILDIR");
  bool Present() const { return !port.empty() && !user.empty() && !maildir.empty(); }
};

struct SmtpPeer {
  std::string port = EnvironmentValue("TIDEWING_TEST_SMTP_PORT");
  std::string spool = EnvironmentValue("TIDEWING_TEST_SMTP_SPOOL");
  bool Present() const { return !port.empty() && !spool.empty(); }
};

}  // namespace tw::testing
