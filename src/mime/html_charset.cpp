/*
 * Looks for a charset declared in a page's own meta tags, within its first 1024 bytes. Tags are
 * tried in turn until one names a known charset; the result is a lower-case label, or empty.
 */
#include "mime/html_charset.h"

#include "mime/charsets.h"
#include "mime/text_helpers.h"

namespace tw {
namespace {

constexpr size_t kPrescanBytes = 1024;

bool IsLabelCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' || c == '.';
}

}  // namespace

std::string HtmlMetaCharset(const std::vector<std::string>& lines) {
  std::string start;
  for (const auto& line : lines) {
    if (start.size() >= kPrescanBytes) break;
    start += line;
    start += '\n';
  }
  start = LowerCase(std::string_view(start).substr(0, kPrescanBytes));
  for (size_t meta = start.find("<meta"); meta != std::string::npos; meta = start.find("<meta", meta + 5)) {
    size_t tag_end = start.find('>', meta);
    size_t charset = start.find("charset", meta);
    // A "charset" beyond the tag's ">" belongs to other text. A tag cut off by the prescan limit
    // has no ">" and still counts.
    if (charset == std::string::npos || (tag_end != std::string::npos && charset > tag_end)) continue;
    size_t value = charset + 7;
    while (value < start.size() && (start[value] == ' ' || start[value] == '=' || start[value] == '"' ||
                                    start[value] == '\''))
      ++value;
    size_t end = value;
    while (end < start.size() && IsLabelCharacter(start[end])) ++end;
    std::string label = start.substr(value, end - value);
    if (!Charset(label).IsKnown()) continue;
    std::string_view encoding = EncodingForLabel(label);
    // A page whose tag could be read byte by byte as ASCII cannot be UTF-16, so such a label
    // becomes UTF-8.
    return encoding == "UTF-16LE" || encoding == "UTF-16BE" ? "utf-8" : label;
  }
  return std::string();
}

}  // namespace tw
