// Finding the servers of a mail address, surest source first: the provider
// table (the address's domain belongs to a provider Tidewing knows: its
// servers, signed in to with OAuth 2.0), the domain's autoconfig file over
// HTTPS, its DNS records (SRV, then a provider its MX records point to), and
// last the usual names (pop, pop3 and mail for POP3; smtp and mail for SMTP)
// probed on the usual ports, TLS before STARTTLS. Each later step only fills
// what the earlier ones left open. Nothing here logs in or sends a password;
// a guessed server must be confirmed by the user before the password goes
// to it (DiscoveredSettings::NeedsConfirmation).
//
// The lookups and fetches run on threads of their own while the caller's
// event loop keeps running; probes let it run too. A whole discovery takes
// at most some tens of seconds. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "transport/connection_security.h"
#include "transport/discovered_settings.h"

namespace tw {

struct GuessPort {
  int port;
  ConnectionSecurity security;
};

struct DiscoveryOptions {
  // The ports a guessed name is probed on, in order of preference.
  std::vector<GuessPort> pop3_guess_ports = {{995, ConnectionSecurity::kTls}, {110, ConnectionSecurity::kStartTls}};
  std::vector<GuessPort> smtp_guess_ports = {{465, ConnectionSecurity::kTls}, {587, ConnectionSecurity::kStartTls}};
  int probe_timeout_ms = 5000;
};

DiscoveredSettings DiscoverAccountSettings(const std::string& address, const DiscoveryOptions& options = {});

// What to tell the user when nothing (or only one server) was found; "" when both were.
std::string DiscoveryProblem(const DiscoveredSettings& found);

}  // namespace tw
