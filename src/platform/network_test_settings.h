// The two settings by which tests point the account discovery at servers of
// their own on 127.0.0.1, read from the environment here and nowhere else.
// Neither is meant for users; both are unset in normal use.
//
//   TIDEWING_TEST_DNS_SERVER=127.0.0.1:PORT  the resolver asked for the SRV,
//       MX and address records of the discovery, instead of the system's
//   TIDEWING_TEST_HTTPS_PORT=PORT            the port the discovery's https://
//       fetches go to, instead of 443, at the address that resolver gave
#pragma once

#include <optional>
#include <string>

namespace tw {

struct NetworkEndpoint {
  std::string address;  // numeric IPv4
  int port = 0;
};

// The test resolver, when the variable holds "ADDRESS:PORT" (or "ADDRESS",
// port 53); nullopt when it is unset or unreadable.
std::optional<NetworkEndpoint> TestDnsServer();
// The test port of https:// fetches; 0 when unset or unreadable.
int TestHttpsPort();

}  // namespace tw
