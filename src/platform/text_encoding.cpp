/*
 * Converts between UTF-8 and Windows-1252 through single code points. DecodeUtf8At is the one
 * strict decoder, behind both the validity check and the conversion to Windows-1252, so both
 * refuse the same input. The table kHighControls serves both directions: indexed by byte when
 * reading, searched by code point when writing.
 */
#include "platform/text_encoding.h"

#include <array>
#include <cstdint>

namespace tw {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one UTF-8 sequence at `i`; returns its length, or 0 when it is malformed.
size_t DecodeUtf8At(std::string_view bytes, size_t i, char32_t& code_point) {
  // Unsigned bytes are needed, as a signed char above 0x7F would be negative and fail the
  // comparisons below.
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  unsigned char lead = s[i];
  size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, code_point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, code_point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, code_point = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  for (size_t j = 1; j < length; ++j) {
    if ((s[i + j] & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (s[i + j] & 0x3F);
  }
  // The minimum refuses overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
  // reach.
  if (code_point < minimum || code_point > 0x10FFFF) return 0;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return 0;
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t ignored;
    size_t length = DecodeUtf8At(bytes, i, ignored);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte takes the high bits and each following byte six more: U+00E9 becomes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char byte : bytes) {
    auto b = static_cast<unsigned char>(byte);
    if (b < 0x80) {
      out += byte;
    } else if (b < 0xA0) {
      // Byte 0x80 reads entry 0, U+20AC, and is written as the three bytes E2 82 AC.
      AppendUtf8(out, kHighControls[b - 0x80]);
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t c;
    size_t length = DecodeUtf8At(utf8, i, c);
    if (length == 0) return std::nullopt;
    i += length;
    // These code points equal their byte. Those from 0x80 to 0x9F must go through the table, where
    // U+0081 is found at index 1 and gives byte 0x81 again.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    bool found = false;
    for (size_t k = 0; k < kHighControls.size() && !found; ++k) {
      if (kHighControls[k] == c) {
        out += static_cast<char>(0x80 + k);
        found = true;
      }
    }
    // One character without a byte gives up the whole text, so no caller gets a partial result.
    if (!found) return std::nullopt;
  }
  return out;
}

std::string StoredTextToUtf8(std::string_view bytes) {
  // The test covers the whole text: a lone E9 is not UTF-8 and is read as U+00E9, while C3 A9
  // stays unchanged, even if it was meant as two Windows-1252 characters.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Windows1252ToUtf8(bytes);
}

}  // namespace tw
