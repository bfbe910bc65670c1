// The servers of tests/peers/start-discovery (a DNS server and an HTTPS
// server of autoconfig files on 127.0.0.1), as the VAR=value lines it printed.
// A test whose servers are absent skips itself, except under CI=true.
#pragma once

#include <string>

#include "integration/peer_environment.h"

namespace tw::testing {

struct DiscoveryPeer {
  std::string dns_server = EnvironmentValue("TIDEWING_TEST_DNS_SERVER");
  std::string https_port = EnvironmentValue("TIDEWING_TEST_HTTPS_PORT");
  std::string ca_file = EnvironmentValue("TIDEWING_TEST_DISCOVERY_CA_FILE");
  std::string workdir = EnvironmentValue("TIDEWING_TEST_DISCOVERY_WORKDIR");
  bool Present() const { return !dns_server.empty() && !https_port.empty() && !ca_file.empty() && !workdir.empty(); }
  std::string Problem() const {
    if (!Present()) return "no discovery servers (TIDEWING_TEST_DNS_SERVER unset): run through scripts/test";
    if (!AcceptsConnections(https_port)) return "no autoconfig server listening on 127.0.0.1:" + https_port;
    return "";
  }
};

}  // namespace tw::testing
