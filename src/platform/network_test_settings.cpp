/*
 * Turns two environment variables into a resolver endpoint and a port, treating malformed text
 * like an unset variable.
 */
#include "platform/network_test_settings.h"

#include <arpa/inet.h>

#include <cstdlib>

namespace tw {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

int PortNumber(const std::string& text) {
  // At most five digits, so atoi cannot overflow; "65536" passes this test and fails the range
  // below.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  int port = std::atoi(text.c_str());
  return port > 0 && port < 65536 ? port : 0;
}

}  // namespace

std::optional<NetworkEndpoint> TestDnsServer() {
  std::string text = Variable("TIDEWING_TEST_DNS_SERVER");
  if (text.empty()) return std::nullopt;
  NetworkEndpoint server;
  std::string::size_type colon = text.rfind(':');
  server.address = colon == std::string::npos ? text : text.substr(0, colon);
  server.port = colon == std::string::npos ? 53 : PortNumber(text.substr(colon + 1));
  in_addr parsed{};
  if (server.port == 0 || ::inet_pton(AF_INET, server.address.c_str(), &parsed) != 1) return std::nullopt;
  return server;
}

int TestHttpsPort() { return PortNumber(Variable("TIDEWING_TEST_HTTPS_PORT")); }

}  // namespace tw
