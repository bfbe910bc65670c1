#include "mime/addresses.h"

#include "mime/encoded_words.h"
#include "mime/text_helpers.h"

namespace tw {
namespace {

// Removes each `open` character with the next `close` after it and what lies
// between. Removing a span leaves no `open` before it, so one pass from the
// left gives what removing the first span again and again would give.
std::string RemoveSpans(const std::string& text, char open_char, char close_char) {
  std::string result;
  result.reserve(text.size());
  size_t position = 0;
  while (true) {
    size_t open = text.find(open_char, position);
    size_t close = open == std::string::npos ? std::string::npos : text.find(close_char, open + 1);
    if (close == std::string::npos) break;
    result.append(text, position, open - position);
    position = close + 1;
  }
  result.append(text, position, std::string::npos);
  return result;
}

// Comments in parentheses.
std::string RemoveComments(const std::string& text) { return RemoveSpans(text, '(', ')'); }

// Double-quoted strings, so that a comma in a display name no longer splits
// the list.
std::string RemoveQuotedStrings(const std::string& text) { return RemoveSpans(text, '"', '"'); }

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return pieces;
    start = comma + 1;
  }
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

std::string BareAddress(const std::string& entry, bool bracketed) {
  std::string address = Trim(RemoveComments(entry));
  size_t open = address.find('<');
  size_t close = address.find('>');
  if (open != std::string::npos && close != std::string::npos)
    address = close > open ? address.substr(open + 1, close - open - 1) : std::string();
  return bracketed ? "<" + address + ">" : address;
}

std::string DisplayName(const std::string& entry, bool quoted) {
  std::string name = entry;
  size_t open = name.find('<');
  size_t close = name.find('>');
  if (open != std::string::npos && close != std::string::npos && close > open) name.erase(open, close - open + 1);
  open = name.find('(');
  close = name.find(')');
  if (open != std::string::npos && close != std::string::npos)
    name = close > open ? name.substr(open + 1, close - open - 1) : std::string();
  name = Trim(RemoveChar(RemoveChar(name, '"'), '\''));
  return quoted ? "\"" + name + "\"" : name;
}

std::string RemoveChar(const std::string& text, char character) {
  std::string result;
  result.reserve(text.size());
  for (char c : text)
    if (c != character) result += c;
  return result;
}

std::string StripQuotes(const std::string& text) {
  std::string result = text;
  if (!result.empty() && IsQuote(result.front())) result.erase(0, 1);
  if (!result.empty() && IsQuote(result.back())) result.pop_back();
  return result;
}

std::vector<std::string> ParseAddressList(const std::string& text) {
  std::vector<std::string> addresses;
  std::string trimmed = Trim(text);
  if (trimmed.empty()) return addresses;
  for (const auto& piece : SplitAtCommas(LowerCase(RemoveQuotedStrings(trimmed))))
    addresses.push_back(BareAddress(piece, false));
  return addresses;
}

std::string NormalizeAddressList(const std::string& text) {
  std::string result;
  for (const auto& piece : SplitAtCommas(RemoveQuotedStrings(text))) {
    if (!result.empty()) result += ", ";
    result += DisplayName(DecodeEncodedWords(piece), true) + " " + BareAddress(piece, true);
  }
  return result;
}

}  // namespace tw
