// Text in a charset that glibc's iconv knows, read into UTF-8. Converters are
// opened once per thread and charset and kept in a small per-thread cache
// (bounded, so a message naming thousands of charsets cannot grow it), so
// these functions are thread-safe and cheap to call per line.
#pragma once

#include <string>
#include <string_view>

namespace tw {

// True when iconv can read text in the charset of that name. Only names of
// letters, digits and "-_.:+()" are tried: iconv reads "/" as the start of
// options such as "//IGNORE", which a sender must not choose.
bool IconvKnows(std::string_view name);

// `bytes` in the charset `name` as UTF-8. A byte sequence the charset does
// not define, or one cut off at the end, becomes U+FFFD and sets `exact` to
// false (a charset iconv does not know gives one U+FFFD for the whole text).
// In UTF-8 a broken character with its continuation bytes gives one U+FFFD.
std::string IconvToUtf8(std::string_view name, std::string_view bytes, bool& exact);

}  // namespace tw
