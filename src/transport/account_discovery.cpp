/*
 * Turns a mail address into server settings by filling one DiscoveredSettings record in stages,
 * each run only while the record is still incomplete. The stages share that record by reference,
 * along with its notes, which explain to the user what was tried. The last stage probes guessed
 * host names through one cache of looked-up addresses, so the POP3 and SMTP rounds do not repeat a
 * lookup. A second function turns the finished record into the sentence shown when a server is
 * still missing.
 */
#include "transport/account_discovery.h"

#include <map>

#include "mime/text_helpers.h"
#include "platform/dns_lookup.h"
#include "platform/off_thread_call.h"
#include "transport/autoconfig_file.h"
#include "transport/dns_mail_services.h"
#include "transport/server_probe.h"

namespace tw {
namespace {

void FindByProviderTable(DiscoveredSettings& found) {
  std::optional<OAuthProvider> provider = OAuthProviderForAddress(found.address);
  if (!provider) return;
  found.notes.push_back("Provider: " + AddressDomain(found.address) + " belongs to " + provider->name + ".");
  TakeProviderServers(*provider, kFoundByProvider, "high", found);
}

// The first address of each usual name, looked up once.
class GuessedHosts {
 public:
  explicit GuessedHosts(DiscoveredSettings& found) : found_(found) {}

  // An empty result is cached too, so a name without an address is looked up and noted once,
  // however many ports are tried on it. "mail." is shared by the POP3 and SMTP guesses and profits
  // the same way.
  std::string AddressOf(const std::string& host) {
    auto known = addresses_.find(host);
    if (known != addresses_.end()) return known->second;
    DnsLookup lookup = CallWhileEventsRun<DnsLookup>([&] { return LookUpAddresses(host); });
    std::string address = lookup.records.empty() ? "" : lookup.records.front().name;
    if (address.empty()) found_.notes.push_back("Guess: " + host + " has no address.");
    return addresses_[host] = address;
  }

 private:
  DiscoveredSettings& found_;
  std::map<std::string, std::string> addresses_;
};

using ProbeFunction = ProbeResult (*)(const ProbeTarget&);

std::optional<FoundServer> Guess(const std::vector<std::string>& prefixes, const std::vector<GuessPort>& ports,
                                 ProbeFunction probe, GuessedHosts& hosts, const DiscoveryOptions& options,
                                 DiscoveredSettings& found) {
  std::string domain = AddressDomain(found.address);
  // Ports are the outer loop, so the preferred port is tried on every name before the next port.
  // With the default options pop, pop3 and mail are probed on 995 first, and only then on 110;
  // swapping the loops would let STARTTLS on "pop." win over TLS on "mail.".
  for (const GuessPort& port : ports) {
    for (const std::string& prefix : prefixes) {
      ProbeTarget target{prefix + domain, hosts.AddressOf(prefix + domain), port.port, port.security,
                         options.probe_timeout_ms};
      if (target.address.empty()) continue;
      ProbeResult result = probe(target);
      std::string where = target.host + ":" + std::to_string(target.port);
      if (!result.answered) {
        found.notes.push_back("Guess: " + where + ": " + result.error);
        continue;
      }
      // Any answer ends the search, even one whose certificate did not verify; the note then
      // carries the problem.
      found.notes.push_back("Guess: " + where + " answered with " + SecurityName(port.security) + "." +
                            (result.certificate_problem.empty()
                                 ? ""
                                 : " Its certificate did not verify (" + result.certificate_problem + ")."));
      return FoundServer{{target.host, target.port, SecurityName(port.security)}, kFoundByGuess, "low"};
    }
  }
  return std::nullopt;
}

void FindByGuess(DiscoveredSettings& found, const DiscoveryOptions& options) {
  GuessedHosts hosts(found);
  // The two protocols are guessed independently: if DNS gave only an SMTP server, just the POP3
  // names are probed.
  if (!found.pop3)
    found.pop3 = Guess({"pop.", "pop3.", "mail."}, options.pop3_guess_ports, ProbePop3Server, hosts, options, found);
  if (!found.smtp)
    found.smtp = Guess({"smtp.", "mail."}, options.smtp_guess_ports, ProbeSmtpServer, hosts, options, found);
}

}  // namespace

DiscoveredSettings DiscoverAccountSettings(const std::string& address, const DiscoveryOptions& options) {
  DiscoveredSettings found;
  found.address = Trim(address);
  if (AddressDomain(found.address).empty() || AddressLocalPart(found.address).empty()) {
    found.notes.push_back("\"" + found.address + "\" is not a mail address.");
    return found;
  }
  FindByProviderTable(found);
  if (!found.Complete()) FindByAutoconfig(found);
  if (!found.Complete()) FindByDns(found);
  if (!found.Complete()) FindByGuess(found, options);
  // Fills in the whole address as user name only if no stage supplied one.
  if (found.Found() && found.user_name.empty()) found.user_name = found.address;
  return found;
}

std::string DiscoveryProblem(const DiscoveredSettings& found) {
  if (found.Complete()) return "";
  if (AddressDomain(found.address).empty() || AddressLocalPart(found.address).empty())
    return "\"" + found.address + "\" is not a mail address: type it as name@domain.";
  if (!found.Found())
    return "No server settings were found for " + found.address + ". Please enter the servers by hand.";
  // One server is known here, so a POP3 server that was found means the SMTP one is missing.
  return std::string("No ") + (found.pop3 ? "SMTP" : "POP3") + " server was found for " + found.address +
         ". Please enter it by hand.";
}

}  // namespace tw
