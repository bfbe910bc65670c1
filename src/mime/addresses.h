// Operations on address entries and address lists as they appear in the To,
// CC, Sender and Reply-To headers: the bare address, the display name, and
// lists split at commas. A comma, "<" or "(" inside a quoted display name, a
// comment or an address in angle brackets is text, not structure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The entries of an address list, trimmed, in order: split at commas (and at
// the ";" that ends a group) outside quoted strings, comments and angle
// brackets. A group's "name:" is dropped; empty entries are left out.
std::vector<std::string> SplitAddressList(std::string_view text);

// The address of one entry without comments; "<address>" when `bracketed`.
std::string BareAddress(const std::string& entry, bool bracketed);
// The display name of one entry; a bare address is its own name. In double
// quotes when `quoted`.
std::string DisplayName(const std::string& entry, bool quoted);
std::string RemoveChar(const std::string& text, char character);
// Removes one leading and one trailing quote character (double or single).
std::string StripQuotes(const std::string& text);
// Bare addresses in lower case, in order: the recipients of SMTP commands.
std::vector<std::string> ParseAddressList(const std::string& text);
// The list rewritten as `"name" <address>` entries joined by ", ", each name
// with its encoded words decoded to UTF-8.
std::string NormalizeAddressList(const std::string& text);
// The list as sent, as UTF-8, except that an entry holding encoded words is
// rewritten as `"decoded name" <address>`.
std::string DecodeAddressListNames(const std::string& text);

}  // namespace tw
