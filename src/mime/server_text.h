// Small readers of server settings and replies for the POP3 and SMTP
// clients: whether a server setting is a numeric IPv4 address, and the n-th
// word of a reply text as a number.
#pragma once

#include <string>

namespace tw {

// Exactly four decimal parts 0 to 255 separated by ".".
bool IsDottedAddress(const std::string& host);
// Word `n` (from 1) of the trimmed text as a decimal integer, else `default_value`.
int NthWordAsInteger(const std::string& text, int n, int default_value);

}  // namespace tw
