// What the SMTP client makes of a server's reply lines once they are read:
// whether a line is a reply line at all, and the SASL mechanisms an EHLO
// reply lists. Kept apart from the connection, so that every reading of what
// a server sends can be tried on bytes alone.
#pragma once

#include <string>
#include <vector>

namespace tw {

// A reply line (its line end taken off) begins with a code of three digits
// from 2xx to 5xx, then a blank, a hyphen (more lines follow) or the end.
bool IsSmtpReplyLine(const std::string& line);

// The mechanisms the extension lines of an EHLO reply name, in upper case:
// "AUTH PLAIN LOGIN", or "AUTH=PLAIN LOGIN" as some older servers write it.
std::vector<std::string> SaslMechanismsOfExtensions(const std::vector<std::string>& extensions);

}  // namespace tw
