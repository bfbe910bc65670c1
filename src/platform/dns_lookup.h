// The few DNS questions the account discovery asks: the SRV records of a
// mail service (RFC 2782, RFC 6186), the mail exchangers of a domain, and
// the addresses of a host. SRV and MX go through the system's resolver
// library (libresolv) to the servers of /etc/resolv.conf, or to the test
// resolver of TIDEWING_TEST_DNS_SERVER; addresses through getaddrinfo (so
// /etc/hosts counts), or through the test resolver when it is set.
//
// Every call blocks for at most a few seconds; callers that must keep windows
// alive run it through RunWhileEventsRun. Safe to call from any thread.
#pragma once

#include <string>
#include <vector>

namespace tw {

struct DnsRecord {
  int priority = 0;  // SRV priority, MX preference
  int weight = 0;    // SRV only
  int port = 0;      // SRV only
  std::string name;  // SRV target, MX host (no trailing dot), or a numeric address
};

struct DnsLookup {
  // The resolver answered: with records, or with none for this name.
  bool answered = false;
  std::vector<DnsRecord> records;  // in the order the answer gave them
  std::string error;               // why no answer came
};

DnsLookup LookUpServiceRecords(const std::string& name);  // "_pop3s._tcp.example.com"
DnsLookup LookUpMailExchangers(const std::string& domain);
DnsLookup LookUpAddresses(const std::string& host);  // numeric IPv4 and IPv6 addresses

}  // namespace tw
