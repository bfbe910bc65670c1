// Byte-level text encodings every layer needs: checking UTF-8, and the
// Windows-1252 code page that older stored records and passwords were written in.
// Everything here is pure and allocation-light so parsers can call it per line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tw {

// True when `bytes` is well-formed UTF-8 (no overlongs, no surrogates, nothing
// above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of one code point (U+FFFD for a value that is not one).
void AppendUtf8(std::string& out, char32_t code_point);

// Reads bytes as Windows-1252 the way the WHATWG Encoding Standard does: the
// five bytes the code page leaves undefined become the C1 controls of the same
// value, so no byte is ever lost.
std::string Windows1252ToUtf8(std::string_view bytes);

// The Windows-1252 bytes of UTF-8 text, or nothing when the text is not valid
// UTF-8 or holds a character the code page cannot write.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);

// Stored text as UTF-8: valid UTF-8 stays as it is, anything else was written by
// the older program in Windows-1252 and is read as such.
std::string StoredTextToUtf8(std::string_view bytes);

}  // namespace tw
