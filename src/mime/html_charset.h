// The charset an HTML part names for itself in a <meta charset=...> or
// <meta http-equiv="Content-Type" content="...; charset=..."> tag, for HTML
// parts whose Content-Type header names none. Only the start of the part is
// looked at, as browsers do (their prescan reads the first 1024 bytes).
#pragma once

#include <string>
#include <vector>

namespace tw {

// The label as written (empty when the first 1024 bytes name none). A label
// of UTF-16 gives "utf-8": a tag that could be read at all was not UTF-16.
std::string HtmlMetaCharset(const std::vector<std::string>& lines);

}  // namespace tw
