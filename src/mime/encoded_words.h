// Decoding of header values that may hold RFC 2047 encoded words
// ("=?charset?Q?...?=" and the B form) into UTF-8. Each word is converted
// from its own charset; adjacent words in the same charset are joined before
// conversion, so a character split between two words comes out whole; the
// blanks between adjacent words go. A malformed word stays as it stands, and
// so do words whose charset cannot read their bytes in full (RFC 2047's
// advice for a charset the reader lacks: nothing the sender wrote is lost);
// the text between words, raw bytes as some mailers send them, is read with
// the fallback of mime/charsets.h (UTF-8 when valid, else Windows-1252).
#pragma once

#include <string>
#include <string_view>

namespace tw {

std::string DecodeEncodedWords(std::string_view text);

}  // namespace tw
