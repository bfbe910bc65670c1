// Operations on address entries and address lists as they appear in the To,
// CC, Sender and Reply-To headers: the bare address, the display name, and
// lists split at commas (commas inside a quoted display name do not split).
#pragma once

#include <string>
#include <vector>

namespace tw {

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
// The list rewritten as `"name" <address>` entries joined by ", ".
std::string NormalizeAddressList(const std::string& text);

}  // namespace tw
