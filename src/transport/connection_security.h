// How a mail connection is secured, as an account names it: "none" (clear
// text, as accounts have always been), "starttls" (clear text first, then
// TLS after POP3 STLS or SMTP STARTTLS; a server that does not offer it is an
// error, never a reason to stay in clear text) and "tls" (TLS from the first
// byte: POP3S, SMTPS). Also the ports that go with each.
#pragma once

#include <string>

namespace tw {

enum class ConnectionSecurity { kNone, kStartTls, kTls };

// "none", "starttls", "tls".
std::string SecurityName(ConnectionSecurity security);
// Reads a name, letter case ignored; false (and `security` untouched) for any other text.
bool ParseSecurity(const std::string& text, ConnectionSecurity& security);

// The usual ports: POP3 110 / 110 / 995, SMTP 25 / 587 / 465.
int UsualPop3Port(ConnectionSecurity security);
int UsualSmtpPort(ConnectionSecurity security);
// The port a new account proposes for sending: mail submission, 465 with TLS
// and 587 otherwise. Port 25 is where servers relay among themselves, and
// many networks block it for clients.
int SubmissionSmtpPort(ConnectionSecurity security);

}  // namespace tw
