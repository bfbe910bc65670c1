// Decoding of RFC 2047 encoded words ("=?charset?Q?...?=" and the B form) in
// header values. The charset is read past and ignored: no character set is
// converted. A malformed word stops decoding and is kept as it stands.
#pragma once

#include <string>
#include <string_view>

namespace tw {

std::string DecodeEncodedWords(std::string_view text);

}  // namespace tw
