/*
 * Turns a name into a list of DNS records by one of two paths. Query opens its own resolver state,
 * sends one question, and keeps the records of the wanted type from the answer section;
 * SystemAddresses asks getaddrinfo instead. LookUpAddresses chooses between them by whether a test
 * server is set. On both paths a reply that the name or record does not exist counts as answered
 * with no records, while other failures fill the error text.
 */
#include "platform/dns_lookup.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>
#include <sys/socket.h>

#include <memory>

#include "platform/network_test_settings.h"

namespace tw {
namespace {

// Each server is asked twice at most, two seconds apart, so that a lookup
// that gets no answer ends within seconds.
constexpr int kRetransmitSeconds = 2;
constexpr int kRetries = 2;

// Each lookup owns its own resolver state, so lookups on different threads share none. `open`
// records that res_ninit succeeded, so the destructor closes only a state that was really set up.
struct ResolverState {
  struct __res_state state {};
  bool open = false;
  ~ResolverState() {
    if (open) res_nclose(&state);
  }
};

bool OpenResolver(ResolverState& resolver, std::string& error) {
  if (res_ninit(&resolver.state) != 0) {
    error = "The system's resolver could not be started.";
    return false;
  }
  resolver.open = true;
  resolver.state.retrans = kRetransmitSeconds;
  resolver.state.retry = kRetries;
  // The test server overwrites the first slot, and a count of 1 keeps the resolver from asking the
  // servers it loaded from the system's configuration.
  if (std::optional<NetworkEndpoint> server = TestDnsServer()) {
    sockaddr_in& address = resolver.state.nsaddr_list[0];
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server->port));
    ::inet_pton(AF_INET, server->address.c_str(), &address.sin_addr);
    resolver.state.nscount = 1;
  }
  return true;
}

// Names in a DNS message may be compressed into pointers to earlier bytes, so expanding one needs
// the bounds of the whole message, not just the record. A malformed name gives "".
std::string ExpandedName(const ns_msg& message, const unsigned char* at) {
  char name[NS_MAXDNAME];
  if (dn_expand(ns_msg_base(message), ns_msg_end(message), at, name, sizeof name) < 0) return "";
  return name;
}

// One record of the wanted type, read from its data; false when it is cut short.
bool ReadRecord(const ns_msg& message, const ns_rr& rr, int type, DnsRecord& record) {
  const unsigned char* data = ns_rr_rdata(rr);
  unsigned length = ns_rr_rdlen(rr);
  switch (type) {
    case ns_t_srv:
      // Three 16-bit numbers take 6 bytes and the shortest name takes 1, hence at least 7. Unlike
      // MX below, an SRV record is kept even when its name comes out empty.
      if (length < 7) return false;
      record.priority = ns_get16(data);
      record.weight = ns_get16(data + 2);
      record.port = ns_get16(data + 4);
      record.name = ExpandedName(message, data + 6);
      return true;
    case ns_t_mx:
      if (length < 3) return false;
      record.priority = ns_get16(data);
      record.name = ExpandedName(message, data + 2);
      return !record.name.empty();
    case ns_t_a: {
      if (length != 4) return false;
      char text[INET_ADDRSTRLEN];
      record.name = ::inet_ntop(AF_INET, data, text, sizeof text) ? text : "";
      return !record.name.empty();
    }
  }
  return false;
}

DnsLookup Query(const std::string& name, int type) {
  DnsLookup lookup;
  ResolverState resolver;
  if (!OpenResolver(resolver, lookup.error)) return lookup;
  auto answer = std::make_unique<unsigned char[]>(NS_MAXMSG);
  int length = res_nquery(&resolver.state, name.c_str(), ns_c_in, type, answer.get(), NS_MAXMSG);
  if (length < 0) {
    // No such name, or no record of this type: an answer all the same.
    int reason = resolver.state.res_h_errno;
    // A missing name or record type is a definite answer; anything else, such as a timeout, leaves
    // `answered` false and sets the error.
    lookup.answered = reason == HOST_NOT_FOUND || reason == NO_DATA;
    if (!lookup.answered) lookup.error = "No DNS answer for " + name + ".";
    return lookup;
  }
  ns_msg message;
  if (ns_initparse(answer.get(), length, &message) < 0) {
    lookup.error = "The DNS answer for " + name + " could not be read.";
    return lookup;
  }
  lookup.answered = true;
  for (int index = 0; index < ns_msg_count(message, ns_s_an); ++index) {
    ns_rr rr;
    DnsRecord record;
    // A malformed record ends the loop, but the records read before it are kept.
    if (ns_parserr(&message, ns_s_an, index, &rr) < 0) break;
    // The answer section can also carry other types, such as the CNAME that led to an address;
    // these are skipped.
    if (ns_rr_type(rr) == type && ns_rr_class(rr) == ns_c_in && ReadRecord(message, rr, type, record))
      lookup.records.push_back(record);
  }
  return lookup;
}

DnsLookup SystemAddresses(const std::string& host) {
  DnsLookup lookup;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type stops getaddrinfo from listing each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (status != 0) {
    lookup.answered = status == EAI_NONAME || status == EAI_NODATA;
    if (!lookup.answered) lookup.error = "Looking up " + host + " failed: " + ::gai_strerror(status);
    return lookup;
  }
  lookup.answered = true;
  for (addrinfo* entry = found; entry; entry = entry->ai_next) {
    char text[NI_MAXHOST];
    if (::getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
      continue;
    DnsRecord record;
    record.name = text;
    bool seen = false;
    // Repeated addresses are dropped while the order of first appearance is kept.
    for (const DnsRecord& earlier : lookup.records) seen = seen || earlier.name == record.name;
    if (!seen) lookup.records.push_back(record);
  }
  ::freeaddrinfo(found);
  return lookup;
}

}  // namespace

DnsLookup LookUpServiceRecords(const std::string& name) { return Query(name, ns_t_srv); }

DnsLookup LookUpMailExchangers(const std::string& domain) { return Query(domain, ns_t_mx); }

DnsLookup LookUpAddresses(const std::string& host) {
  return TestDnsServer() ? Query(host, ns_t_a) : SystemAddresses(host);
}

}  // namespace tw
