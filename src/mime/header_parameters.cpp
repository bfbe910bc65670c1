/*
 * Reads parameters out of one structured header line. Each lookup cuts the line afresh into
 * attribute and value pairs at the semicolons outside quotes. The plain lookup returns the first
 * match without any charset conversion, while the extended one takes a single value or gathers
 * numbered sections, undoes the percent escapes and converts the charset last. Attributes and the
 * wanted name are both put in lower case before they are compared.
 */
#include "mime/header_parameters.h"

#include <map>
#include <vector>

#include "mime/charsets.h"
#include "mime/text_helpers.h"

namespace tw {
namespace {

struct Parameter {
  std::string attribute;  // lower case, trimmed
  std::string value;      // unquoted
};

// Position of the next ";" that is not inside a quoted string, from `from`.
size_t NextSeparator(std::string_view line, size_t from) {
  bool quoted = false;
  for (size_t i = from; i < line.size(); ++i) {
    char c = line[i];
    // A backslash inside quotes takes the next character with it, so an escaped quote does not end
    // the string.
    if (quoted && c == '\\') {
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      return i;
    }
  }
  return line.size();
}

std::string Unquoted(std::string_view value) {
  std::string text;
  for (size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    text += value[i];
  }
  return text;
}

std::vector<Parameter> ReadParameters(std::string_view line) {
  std::vector<Parameter> parameters;
  size_t at = NextSeparator(line, 0);
  while (at < line.size()) {
    size_t end = NextSeparator(line, at + 1);
    std::string_view piece = line.substr(at + 1, end - at - 1);
    at = end;
    size_t equals = piece.find('=');
    if (equals == std::string_view::npos) continue;
    std::string value = Trim(piece.substr(equals + 1));
    if (!value.empty() && value[0] == '"') value = Unquoted(value);
    parameters.push_back({LowerCase(Trim(piece.substr(0, equals))), std::move(value)});
  }
  return parameters;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "%XX" escapes as bytes; a "%" without two hexadecimal digits stays.
std::string PercentDecoded(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// An extended value begins with "charset'language'"; both may be empty.
std::string TakeCharset(std::string& value) {
  size_t first = value.find('\'');
  size_t second = first == std::string::npos ? first : value.find('\'', first + 1);
  if (second == std::string::npos) return std::string();
  std::string charset = value.substr(0, first);
  value.erase(0, second + 1);
  return charset;
}

// The section number of `attribute` as a section of `name` ("name*2" or
// "name*2*" gives 2, and sets `extended` for the latter), or -1.
int SectionNumber(const std::string& attribute, const std::string& name, bool& extended) {
  if (attribute.size() < name.size() + 2 || attribute.compare(0, name.size() + 1, name + "*") != 0) return -1;
  std::string_view rest = std::string_view(attribute).substr(name.size() + 1);
  extended = !rest.empty() && rest.back() == '*';
  if (extended) rest.remove_suffix(1);
  // At most three digits, so the number stays below 1000 and cannot overflow.
  if (rest.empty() || rest.size() > 3) return -1;
  int number = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

std::optional<std::string> PlainParameter(std::string_view line, std::string_view name) {
  const std::string key = LowerCase(name);
  for (auto& parameter : ReadParameters(line))
    if (parameter.attribute == key) return std::move(parameter.value);
  return std::nullopt;
}

std::optional<std::string> ExtendedParameter(std::string_view line, std::string_view name) {
  const std::string key = LowerCase(name);
  std::map<int, std::pair<std::string, bool>> sections;  // number -> value, extended
  for (auto& parameter : ReadParameters(line)) {
    if (parameter.attribute == key + "*") {
      // The prefix comes off before decoding, since an escaped apostrophe (%27) would otherwise be
      // taken for a delimiter. A whole value wins over sections, even those read earlier.
      std::string charset = TakeCharset(parameter.value);
      return CharsetToUtf8(PercentDecoded(parameter.value), charset);
    }
    bool extended = false;
    int number = SectionNumber(parameter.attribute, key, extended);
    // The map puts sections in order however the line lists them; emplace keeps the first of two
    // with the same number.
    if (number >= 0) sections.emplace(number, std::make_pair(std::move(parameter.value), extended));
  }
  if (sections.empty() || sections.begin()->first != 0) return std::nullopt;
  std::string charset;
  std::string bytes;
  int expected = 0;
  for (auto& [number, section] : sections) {
    // Sections 0, 1 and 3 give the text of 0 and 1.
    if (number != expected++) break;
    auto& [value, extended] = section;
    if (number == 0 && extended) charset = TakeCharset(value);
    // Bytes are joined before the charset is converted, so a character split between two sections
    // comes out whole. A "%" in a section without the trailing asterisk is plain text.
    bytes += extended ? PercentDecoded(value) : value;
  }
  return CharsetToUtf8(bytes, charset);
}

}  // namespace tw
