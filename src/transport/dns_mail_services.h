// The mail servers a domain names in DNS: the SRV records of RFC 6186 and
// RFC 8314 (_pop3s._tcp with TLS, then _pop3._tcp with STARTTLS;
// _submissions._tcp with TLS, then _submission._tcp with STARTTLS), and, for
// a domain whose mail is handled by a provider of the OAuth table, its MX
// records. Records of a service are taken lowest priority first and, within
// one priority, highest weight first (a client that only needs one server
// need not draw by weight); a target of "." says the domain offers no such
// service. Names and ports that cannot be used are dropped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dns_lookup.h"
#include "transport/discovered_settings.h"

namespace tw {

// The server the records of one service point to first, with `security`;
// nullopt when they name none. `refused` tells whether a "." target said
// the service is not offered.
std::optional<ServerSettings> ServerFromServiceRecords(std::vector<DnsRecord> records, const std::string& security,
                                                       bool* refused = nullptr);

// Fills what `found` still misses from the SRV records of its domain, then
// from the provider its mail exchangers belong to; notes what came of it.
void FindByDns(DiscoveredSettings& found);

}  // namespace tw
