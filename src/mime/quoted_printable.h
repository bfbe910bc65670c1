// Quoted-printable (RFC 2045): decoding for message bodies and for the Q form
// of encoded words, and encoding for the text parts the writer sends. The
// decoder never fails: a bad hexadecimal pair becomes "@".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tw {

// `underscore_is_space` is set for encoded words, where "_" stands for a blank.
std::string DecodeQuotedPrintable(std::string_view text, bool underscore_is_space);

// The encoded lines of text `lines`, each input line ending in a hard line
// break. Output lines are at most 76 characters; a longer one is broken with a
// soft line break ("=" at its end), never inside an escape and never inside a
// UTF-8 character, so a reader that decodes line by line still sees whole
// characters. A blank or tab at the end of a line is escaped, as mail relays
// may strip it otherwise.
std::vector<std::string> EncodeQuotedPrintableLines(const std::vector<std::string>& lines);

}  // namespace tw
