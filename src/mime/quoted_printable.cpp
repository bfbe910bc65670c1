/*
 * Turns quoted-printable text into bytes and text lines into quoted-printable lines. The decoder
 * makes one pass over its input and builds a new string. The encoder first turns each character
 * into an unbreakable piece, then packs the pieces into output lines. The two directions share no
 * state.
 */
#include "mime/quoted_printable.h"

#include "mime/text_helpers.h"

namespace tw {
namespace {

// Gives -1 for a non-hex character, which the decoder tests for; lower-case digits are accepted
// too.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string DecodeQuotedPrintable(std::string_view text, bool underscore_is_space) {
  std::string result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '_' && underscore_is_space) {
      result += ' ';
      ++i;
    } else if (c != '=') {
      result += c;
      ++i;
    } else if (i + 2 >= text.size()) {
      break;  // a trailing "=" and whatever follows it go
    } else if (text[i + 1] == '\r' || text[i + 1] == '\n') {
      i += 3;  // soft line break: "=" and the two characters after it
    } else {
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      // "=C3" gives 12 * 16 + 3 = 195, while "=4G" gives a single "@" for all three characters.
      result += (high < 0 || low < 0) ? '@' : static_cast<char>(high * 16 + low);
      i += 3;
    }
  }
  return result;
}

}  // namespace tw

namespace tw {
namespace {

constexpr size_t kMaxEncodedLine = 76;
// "=" can't stand for itself, since the decoder would take it as the start of an escape.
bool IsLiteral(unsigned char byte, bool at_line_end) {
  if (byte == ' ' || byte == '\t') return !at_line_end;
  return byte >= 33 && byte <= 126 && byte != '=';
}

void AppendEscape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '=';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// The encoded form of each character of `line`.
std::vector<std::string> EncodedCharacters(std::string_view line) {
  std::vector<std::string> pieces;
  size_t offset = 0;
  for (std::string_view character : Utf8Characters(line)) {
    std::string piece;
    for (char c : character) {
      auto byte = static_cast<unsigned char>(c);
      // The offset counts bytes across the whole line, so only its last byte gets the line-end
      // rule: "a " becomes "a=20".
      if (IsLiteral(byte, ++offset == line.size())) {
        piece += c;
      } else {
        AppendEscape(piece, byte);
      }
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace

std::vector<std::string> EncodeQuotedPrintableLines(const std::vector<std::string>& lines) {
  std::vector<std::string> encoded;
  encoded.reserve(lines.size());
  for (const std::string& line : lines) {
    std::vector<std::string> pieces = EncodedCharacters(line);
    std::string current;
    for (size_t i = 0; i < pieces.size(); ++i) {
      // The last piece may use the whole line; any other must leave room
      // for the soft break's "=".
      size_t limit = i + 1 == pieces.size() ? kMaxEncodedLine : kMaxEncodedLine - 1;
      // With 77 plain characters, the 76th exceeds the limit of 75, giving 75 plus "=" and then a
      // line of 2.
      if (!current.empty() && current.size() + pieces[i].size() > limit) {
        encoded.push_back(current + "=");
        current.clear();
      }
      current += pieces[i];
    }
    // An empty input line has no pieces and still yields one empty output line.
    encoded.push_back(std::move(current));
  }
  return encoded;
}

}  // namespace tw
