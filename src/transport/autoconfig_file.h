// The autoconfig file a mail domain publishes for desktop clients
// (clientConfig version 1.1): fetched over HTTPS from
// https://autoconfig.DOMAIN/mail/config-v1.1.xml?emailaddress=ADDRESS, then
// https://DOMAIN/.well-known/autoconfig/mail/config-v1.1.xml, and read for its
// POP3 incoming and SMTP outgoing servers. Of several servers of one kind the
// first with TLS is taken, else the first with STARTTLS, else the first in
// clear text. A server with a name, port or socket type that cannot be used,
// or that only signs in in ways Tidewing does not know, is left out. The
// user name placeholders %EMAILADDRESS%, %EMAILLOCALPART% and %EMAILDOMAIN%
// are filled in from the address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "transport/discovered_settings.h"

namespace tw {

struct AutoconfigServer {
  ServerSettings server;
  std::string user_name;     // placeholders filled in; "" when the file names none
  bool oauth_only = false;   // the file lists OAuth2 as its only way to sign in
};

struct AutoconfigSettings {
  bool read = false;  // the text was a clientConfig document
  std::optional<AutoconfigServer> pop3;
  std::optional<AutoconfigServer> smtp;
  std::string error;  // why the text was not read
};

// At most this much of a file is fetched and read.
inline constexpr std::size_t kMaxAutoconfigBytes = 256 * 1024;

AutoconfigSettings ReadAutoconfig(std::string_view xml, const std::string& address);

// Fetches the two addresses in turn and fills what `found` still misses from
// the first file that gives a server; notes what each fetch came to.
void FindByAutoconfig(DiscoveredSettings& found);

}  // namespace tw
