// A short look at a mail server that may be the one for an address: connect,
// secure the connection as asked (TLS from the first byte, or STARTTLS after
// the server listed it: STLS in the POP3 CAPA reply, STARTTLS in the SMTP
// EHLO reply), read the greeting and the capabilities, and say goodbye. No
// user name or password is ever sent. A certificate that does not verify
// does not end the probe (nothing secret crosses the connection); it is
// reported, and the real connection later asks the user about it as always.
// Each wait is bounded by the probe's time limit. User-interface thread only:
// the waits let the event loop run.
#pragma once

#include <string>

#include "transport/connection_security.h"

namespace tw {

struct ProbeTarget {
  std::string host;     // the name the certificate is checked against
  std::string address;  // the numeric address dialled
  int port = 0;
  ConnectionSecurity security = ConnectionSecurity::kTls;
  int timeout_ms = 5000;
};

struct ProbeResult {
  bool answered = false;  // the server spoke the protocol, secured as asked
  std::string certificate_problem;  // why its certificate did not verify; "" when it did
  std::string error;                // why the probe failed
};

ProbeResult ProbePop3Server(const ProbeTarget& target);
ProbeResult ProbeSmtpServer(const ProbeTarget& target);

}  // namespace tw
