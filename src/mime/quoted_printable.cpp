#include "mime/quoted_printable.h"

namespace tw {
namespace {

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
      result += (high < 0 || low < 0) ? '@' : static_cast<char>(high * 16 + low);
      i += 3;
    }
  }
  return result;
}

}  // namespace tw
