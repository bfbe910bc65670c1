// Quoted-printable decoding for message bodies and for the Q form of encoded
// words. It never fails: a bad hexadecimal pair becomes "@".
#pragma once

#include <string>
#include <string_view>

namespace tw {

// `underscore_is_space` is set for encoded words, where "_" stands for a blank.
std::string DecodeQuotedPrintable(std::string_view text, bool underscore_is_space);

}  // namespace tw
