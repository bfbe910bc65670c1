/*
 * Turns each line after the first into bytes: the first character gives the byte count, the others
 * six bits each. Lines are decoded independently, and their bytes are appended to one string.
 */
#include "mime/uudecode.h"

#include "mime/mime_error.h"

namespace tw {
namespace {

// 60 characters of 6 bits are 360 bits, the 45 bytes of a full line.
constexpr size_t kMaxCharactersPerLine = 60;
constexpr int kMaxBytesPerLine = 45;

int CharacterValue(char c) {
  if (c == '`' || c == ' ') return 0;
  if (c >= '!' && c <= '_') return c - ' ';
  throw MimeError(kBadUuencodedCharacter);
}

void DecodeLine(const std::string& line, std::string& data) {
  if (line.empty()) return;
  // "#0V%T" has count 3, and its values 16, 54, 5 and 52 give the bytes of "Cat".
  int count = CharacterValue(line[0]);
  size_t characters = count == kMaxBytesPerLine ? kMaxCharactersPerLine : line.size() - 1;
  if (characters > kMaxCharactersPerLine) characters = kMaxCharactersPerLine;
  if (characters > line.size() - 1) characters = line.size() - 1;
  if (count > kMaxBytesPerLine) count = kMaxBytesPerLine;
  unsigned bits = 0;
  int bit_count = 0;
  int written = 0;
  // Every character taken is checked, also those past the last byte written.
  for (size_t i = 1; i <= characters; ++i) {
    // At most 6 bits wait from before, so 12 bits hold all that is still needed.
    bits = ((bits << 6) | static_cast<unsigned>(CharacterValue(line[i]))) & 0xFFF;
    bit_count += 6;
    if (bit_count < 8) continue;
    bit_count -= 8;
    if (written < count) {
      data += static_cast<char>((bits >> bit_count) & 0xFF);
      ++written;
    }
  }
}

}  // namespace

std::string Uudecode(const std::vector<std::string>& lines) {
  std::string data;
  // Starting at 1 also makes an empty list give empty data.
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i] == "end" || lines[i] == "`") break;
    DecodeLine(lines[i], data);
  }
  return data;
}

}  // namespace tw
