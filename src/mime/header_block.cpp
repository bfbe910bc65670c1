/*
 * Takes headers and the start of the body straight from a list of lines, with no parsed form kept
 * between calls. The search yields one unfolded header line, and the value and boundary functions
 * then take that line apart. Keys must be upper case, because only the line's side of a comparison
 * has its case changed. Read the headers before stripping the block: after that a search would run
 * over body text.
 */
#include "mime/header_block.h"

#include "mime/text_helpers.h"

namespace tw {
namespace {

bool StartsWithBlankOrTab(const std::string& line) { return !line.empty() && (line[0] == ' ' || line[0] == '\t'); }

// Compares the start of `line` with an upper-case key, ignoring the case of
// the line's letters, without copying the line.
bool StartsWithKeyIgnoringCase(const std::string& line, const std::string& key) {
  if (line.size() < key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != key[i]) return false;
  }
  return true;
}

std::string TrimmedBeforeSemicolon(const std::string& text) {
  std::string value = Trim(text);
  size_t semicolon = value.find(';');
  if (semicolon != std::string::npos) value = Trim(std::string_view(value).substr(0, semicolon));
  return value;
}

}  // namespace

bool FindHeader(const std::string& key, const std::vector<std::string>& lines, std::string& line) {
  return FindHeader(key, std::span<const std::string>(lines), line);
}

bool FindHeader(const std::string& key, std::span<const std::string> lines, std::string& line) {
  size_t i = 0;
  while (i < lines.size() && lines[i].empty()) ++i;
  // An empty line ends the header block, so body text that looks like a header is not matched. The
  // first match wins, and `line` is left untouched when there is none.
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    if (!StartsWithKeyIgnoringCase(lines[i], key)) continue;
    line = lines[i];
    // Unfolding takes out the line break only: the blank or tab that begins
    // the continuation is part of the value ("for the" + " northern").
    for (size_t next = i + 1; next < lines.size() && StartsWithBlankOrTab(lines[next]); ++next)
      line += lines[next];
    return true;
  }
  return false;
}

std::string HeaderValue(const std::string& key, const std::string& line) {
  // The offset found in the upper-cased copy is used on the original, so the value keeps its case;
  // both must have the same length.
  size_t at = UpperCase(line).find(key);
  if (at == std::string::npos) return std::string();
  return TrimmedBeforeSemicolon(line.substr(at + key.size()));
}

std::string WholeHeaderValue(const std::string& key, const std::string& line) {
  if (!StartsWithKeyIgnoringCase(line, key)) return std::string();
  return Trim(std::string_view(line).substr(key.size()));
}

size_t BodyStart(std::span<const std::string> lines) {
  size_t first_body = 0;
  while (first_body < lines.size() && !IsBlankLine(lines[first_body])) ++first_body;
  while (first_body < lines.size() && IsBlankLine(lines[first_body])) ++first_body;
  return first_body;
}

void StripHeaderBlock(std::vector<std::string>& lines) {
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(BodyStart(lines)));
}

// A line with `boundary="abc"; x=1` leaves `="abc"; x=1`, then `abc`, and gives `--abc`. Without
// the parameter the result is just "--".
std::string BoundaryFromContentType(const std::string& line) {
  size_t at = UpperCase(line).find("BOUNDARY");
  std::string boundary;
  if (at != std::string::npos) boundary = Trim(std::string_view(line).substr(at + 8, 72));
  if (!boundary.empty()) boundary = Trim(std::string_view(boundary).substr(1));  // the "="
  if (!boundary.empty() && boundary[0] == '"') {
    boundary.erase(0, 1);
    size_t quote = boundary.find('"');
    if (quote != std::string::npos) boundary.resize(quote);
  }
  return "--" + TrimmedBeforeSemicolon(boundary);
}

}  // namespace tw
