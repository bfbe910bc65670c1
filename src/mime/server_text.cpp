/*
 * Checks dotted addresses part by part, and finds a number in a reply by cutting words off its
 * front.
 */
#include "mime/server_text.h"

#include "mime/text_helpers.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

bool IsDecimalByte(const std::string& part) {
  // Three digits at most also keep `value` far from overflow; leading zeros pass, so "001" counts
  // as 1.
  if (part.empty() || part.size() > 3) return false;
  int value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 255;
}

}  // namespace

bool IsDottedAddress(const std::string& host) {
  int parts = 0;
  size_t start = 0;
  while (true) {
    size_t dot = host.find('.', start);
    std::string part = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // An empty part fails, so "1.2.3." is refused, and a fifth part ends the loop.
    if (!IsDecimalByte(part) || ++parts > 4) return false;
    if (dot == std::string::npos) return parts == 4;
    start = dot + 1;
  }
}

int NthWordAsInteger(const std::string& text, int n, int default_value) {
  std::string rest = Trim(text);
  for (int word = 1; word < n; ++word) {
    size_t blank = rest.find(' ');
    if (blank == std::string::npos) return default_value;
    // Trim takes a whole run of blanks: "+OK 2 320" with n = 3 shrinks to "2 320", then "320".
    rest = Trim(std::string_view(rest).substr(blank));
  }
  size_t blank = rest.find(' ');
  if (blank != std::string::npos) rest = Trim(std::string_view(rest).substr(0, blank));
  int value = 0;
  return ParseDecimalInteger(rest, value) ? value : default_value;
}

}  // namespace tw
