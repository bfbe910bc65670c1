/*
 * Answers two questions from a message's raw lines: whether they start like mail at all, and
 * whether the mail was marked as read.
 */
#include "mailfiles/source_message.h"

#include <cstdlib>

#include "mime/text_helpers.h"

namespace tw {
namespace {

bool IsFieldNameChar(char c) { return c > 32 && c < 127 && c != ':'; }

// The value of `line` when it is the header field `name` (letter case
// ignored), else nothing.
bool FieldValue(const std::string& line, std::string_view name, std::string& value) {
  // The length test guards the index, and the colon must follow the name directly, so "Status"
  // does not match "Status-Info: R".
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  if (UpperCase(std::string_view(line).substr(0, name.size())) != UpperCase(name)) return false;
  value = Trim(std::string_view(line).substr(name.size() + 1));
  return true;
}

}  // namespace

// Only the first line is judged. A leftover "From x 10:20" fails because of the blanks before its
// colon, as does a line starting with ':'.
bool StartsWithHeader(const std::vector<std::string>& lines) {
  if (lines.empty()) return false;
  const std::string& first = lines.front();
  size_t colon = first.find(':');
  if (colon == 0 || colon == std::string::npos) return false;
  for (size_t i = 0; i < colon; ++i)
    if (!IsFieldNameChar(first[i])) return false;
  return true;
}

bool ReadFlagFromHeaders(const std::vector<std::string>& lines) {
  bool has_status = false;
  bool status_read = false;
  std::string value;
  for (const std::string& line : lines) {
    if (line.empty()) break;
    // Returns at once, so it overrules a Status field seen earlier. The value is hexadecimal:
    // "0011" is read, "0010" is not.
    if (FieldValue(line, "X-Mozilla-Status", value))
      return (std::strtoul(value.c_str(), nullptr, 16) & 0x1) != 0;
    // The first Status field counts and later ones are ignored: "RO" is read, "O" is not.
    if (!has_status && FieldValue(line, "Status", value)) {
      has_status = true;
      status_read = value.find('R') != std::string::npos;
    }
  }
  return status_read;
}

}  // namespace tw
