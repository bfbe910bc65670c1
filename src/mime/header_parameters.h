// The parameters of a structured header line such as Content-Type or
// Content-Disposition: `name=value` pairs after the first ";", values as
// tokens or quoted strings (a ";" inside quotes is text). RFC 2231 forms are
// read too: `filename*=UTF-8''na%C3%AFve.pdf` (a charset and percent-escaped
// bytes) and values split into numbered sections (`filename*0*=`,
// `filename*1=`), which mailers use for long and non-ASCII file names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tw {

// The plain `name=` value, unquoted, bytes as sent; nothing when absent.
// `name` is matched without regard to case.
std::optional<std::string> PlainParameter(std::string_view line, std::string_view name);
// The RFC 2231 value of `name` (`name*=` or its sections joined in order),
// converted from its charset to UTF-8; nothing when the line has no such
// form. A section number that is missing ends the value there.
std::optional<std::string> ExtendedParameter(std::string_view line, std::string_view name);

}  // namespace tw
