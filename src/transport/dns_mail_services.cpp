/*
 * Fills whichever mail servers a DiscoveredSettings still misses by asking DNS. FindByDns takes
 * the domain from the address and tries the SRV names of each missing service in table order, TLS
 * before STARTTLS. ServerFromServiceRecords ranks the records of one name and picks the first
 * usable one. Only when the settings are still incomplete after that are the MX records compared
 * with the known OAuth providers. All steps share `found`, which gathers both the servers and the
 * notes on how they were reached.
 */
#include "transport/dns_mail_services.h"

#include <algorithm>

#include "mime/text_helpers.h"
#include "platform/off_thread_call.h"

namespace tw {
namespace {

struct ServiceName {
  const char* prefix;
  const char* security;
};

constexpr ServiceName kPop3Services[] = {{"_pop3s._tcp.", "tls"}, {"_pop3._tcp.", "starttls"}};
constexpr ServiceName kSmtpServices[] = {{"_submissions._tcp.", "tls"}, {"_submission._tcp.", "starttls"}};

// Brings DNS names into one form for comparing: "Mail.Example.com." becomes "mail.example.com". A
// lone "." becomes empty, which ServerFromServiceRecords takes as a refusal.
std::string WithoutTrailingDot(std::string name) {
  if (!name.empty() && name.back() == '.') name.pop_back();
  return LowerCase(name);
}

DnsLookup LookUp(DnsLookup (*lookup)(const std::string&), const std::string& name) {
  return CallWhileEventsRun<DnsLookup>([&] { return lookup(name); });
}

std::optional<FoundServer> FindService(const ServiceName (&services)[2], const std::string& domain,
                                       const char* protocol, DiscoveredSettings& found) {
  for (const ServiceName& service : services) {
    std::string name = service.prefix + domain;
    DnsLookup lookup = LookUp(LookUpServiceRecords, name);
    // An unanswered lookup is noted but does not end the search, so the STARTTLS name is still
    // tried after the TLS name fails.
    if (!lookup.answered) {
      found.notes.push_back("DNS: " + lookup.error);
      continue;
    }
    bool refused = false;
    if (std::optional<ServerSettings> server = ServerFromServiceRecords(lookup.records, service.security, &refused)) {
      found.notes.push_back("DNS: " + name + " names " + server->host + ":" + std::to_string(server->port) + ".");
      return FoundServer{*server, kFoundByDns, "medium"};
    }
    // Reached only when no record gave a usable server. The refusal covers this one name, so the
    // loop goes on to the next.
    if (refused) found.notes.push_back(std::string("DNS: ") + domain + " says it offers no " + protocol + " on " + name + ".");
  }
  return std::nullopt;
}

void FindProviderByMailExchanger(const std::string& domain, DiscoveredSettings& found) {
  DnsLookup lookup = LookUp(LookUpMailExchangers, domain);
  std::vector<DnsRecord> exchangers = lookup.records;
  std::stable_sort(exchangers.begin(), exchangers.end(),
                   [](const DnsRecord& a, const DnsRecord& b) { return a.priority < b.priority; });
  for (const DnsRecord& exchanger : exchangers) {
    std::string host = WithoutTrailingDot(exchanger.name);
    if (std::optional<OAuthProvider> provider = OAuthProviderForMailExchanger(host)) {
      found.notes.push_back("DNS: the mail of " + domain + " goes to " + host + ", a server of " + provider->name + ".");
      TakeProviderServers(*provider, kFoundByDns, "medium", found);
      return;
    }
  }
}

}  // namespace

std::optional<ServerSettings> ServerFromServiceRecords(std::vector<DnsRecord> records, const std::string& security,
                                                       bool* refused) {
  // Records with priority and weight (20, 100), (10, 5) and (10, 20) are tried as (10, 20), (10,
  // 5), (20, 100). `records` is a copy, so the caller's order stays as it was.
  std::stable_sort(records.begin(), records.end(), [](const DnsRecord& a, const DnsRecord& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.weight > b.weight;
  });
  if (refused) *refused = false;
  for (const DnsRecord& record : records) {
    std::string target = WithoutTrailingDot(record.name);
    if (target.empty()) {
      if (refused) *refused = true;
      continue;
    }
    if (IsUsableHostName(target) && record.port > 0) return ServerSettings{target, record.port, security};
  }
  return std::nullopt;
}

void FindByDns(DiscoveredSettings& found) {
  std::string domain = AddressDomain(found.address);
  if (domain.empty()) return;
  if (!found.pop3) found.pop3 = FindService(kPop3Services, domain, "POP3", found);
  if (!found.smtp) found.smtp = FindService(kSmtpServices, domain, "mail submission", found);
  if (!found.Complete()) FindProviderByMailExchanger(domain, found);
}

}  // namespace tw
