// Header text for outgoing mail. Values that are pure ASCII are written as
// they stand, so plain mail looks exactly as it always did; other values go
// out in UTF-8 as RFC 2047 encoded words (free text and display names; the
// addresses themselves are left alone) or, for attachment names in
// Content-Disposition, as RFC 2231 parameters. Encoded words and parameter
// pieces always hold whole characters, and headers are folded between them
// so that no line passes 76 characters (an address longer than a line
// cannot be broken and keeps its line).
// Text that is not valid UTF-8 is read as Windows-1252, the form in which
// records of the older program hold it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mime/text_helpers.h"  // IsAscii, which decides what needs encoding

namespace tw {

inline constexpr size_t kMaxHeaderLine = 76;
inline constexpr size_t kMaxEncodedWord = 75;  // RFC 2047's own limit

// `text` as UTF-8 encoded words, each at most `max_length` characters: the Q
// form when it is no longer than the B form for the whole text, else B. Q
// words use only the characters RFC 2047 allows in a display name, so the same
// words serve in every header.
std::vector<std::string> EncodeWords(std::string_view text, size_t max_length = kMaxEncodedWord);

// The header's lines: "Name: " and the atoms joined by blanks, a new line
// (starting with a blank) before an atom that would pass the line length.
std::vector<std::string> FoldHeader(std::string_view name, const std::vector<std::string>& atoms);

// An unstructured header (Subject, Organization): one line when ASCII, else
// encoded words, folded.
std::vector<std::string> TextHeader(std::string_view name, std::string_view value);

// An address header (From, To, CC, Reply-To): one line when ASCII. Otherwise
// each entry's display name (a quoted or plain phrase, or the text of a
// comment after a bare address) becomes encoded words before the address in
// angle brackets; entries that are ASCII stay as they were written.
std::vector<std::string> AddressHeader(std::string_view name, std::string_view value);

// A parameter in the RFC 2231 form: `name*=UTF-8''` and the percent-escaped
// value, or when that is longer than `max_length`, numbered pieces
// `name*0*=UTF-8''...`, `name*1*=...`, each at most `max_length`. The caller
// joins the pieces with ";".
std::vector<std::string> ExtendedParameter(std::string_view name, std::string_view value, size_t max_length);

}  // namespace tw
