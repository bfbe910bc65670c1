/*
 * Trims, changes case, and splits, counts and rewrites lines of 8-bit text. SplitIntoLines,
 * CountLines and WithCrLfLineEnds each walk the text in their own way but must agree on what ends
 * a line. SplitIntoLines sizes its list by CountLines, so a change to the line rules has to be
 * made in all three.
 */
#include "mime/text_helpers.h"

#include <algorithm>
#include <cstring>

namespace tw {

bool IsAscii(std::string_view text) {
  // Every byte or-ed together, without an early way out: the compiler makes
  // that a vector loop, and whole message bodies pass through here.
  unsigned char all_bits = 0;
  for (char c : text) all_bits |= static_cast<unsigned char>(c);
  return all_bits < 0x80;
}

// Without the cast, bytes from 0x80 up would be negative where char is signed, and would count as
// blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

bool IsBlankLine(std::string_view line) {
  for (char c : line)
    if (!IsBlankOrControl(c)) return false;
  return true;
}

std::string Trim(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsBlankOrControl(text[first])) ++first;
  while (last > first && IsBlankOrControl(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

namespace {

// Where the next CR or LF at or after `from` stands (the text's size when
// none). memchr looks for each byte on its own, which is much faster than
// testing every byte against both.
class LineEndFinder {
 public:
  explicit LineEndFinder(std::string_view text)
      : text_(text), next_cr_(Find('\r', 0)), next_lf_(Find('\n', 0)) {}

  // `from` must not go down between calls: a cached position at or past it is still the next of
  // its kind and is kept. So the whole text is searched at most once for each of the two bytes,
  // even when one of them never occurs.
  size_t Next(size_t from) {
    if (next_cr_ < from) next_cr_ = Find('\r', from);
    if (next_lf_ < from) next_lf_ = Find('\n', from);
    return next_cr_ < next_lf_ ? next_cr_ : next_lf_;
  }

 private:
  size_t Find(char c, size_t from) const {
    if (from >= text_.size()) return text_.size();
    const void* found = std::memchr(text_.data() + from, c, text_.size() - from);
    return found ? static_cast<size_t>(static_cast<const char*>(found) - text_.data()) : text_.size();
  }

  // Declared before the two positions, because their initializers already search it through Find.
  std::string_view text_;
  size_t next_cr_;
  size_t next_lf_;
};

}  // namespace

std::vector<std::string> SplitIntoLines(std::string_view text) {
  std::vector<std::string> lines;
  // Reserving exactly saves regrowing a list that can hold millions of short lines.
  lines.reserve(CountLines(text));
  LineEndFinder finder(text);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = finder.Next(start);
    lines.emplace_back(text.substr(start, end - start));
    // The last line had no line end, so there is no text[end] to look at below.
    if (end == text.size()) break;
    start = end + 1;
    // CR LF is one line end: in "a\r\nb" `end` is 1, and `start` goes to 2 and then past the LF to
    // 3.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

size_t CountLines(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // The CR of a CR LF is passed over and its LF counted: "a\r\nb\rc" gives two here, and the
    // unended "c" adds the third below.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++count;
  }
  if (!text.empty() && text.back() != '\r' && text.back() != '\n') ++count;
  return count;
}

std::string WithCrLfLineEnds(std::string_view text) {
  std::string result;
  // An estimate with room for one added byte in eight; with more lone line ends than that the
  // string just grows.
  result.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') {
      result += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    // After a CR LF `i` stands on the LF, so this test sees whether anything follows the line end.
    // "a\n\n" becomes "a\r\n": the last line end is dropped, the one before it kept.
    if (i + 1 < text.size()) result += "\r\n";
  }
  return result;
}

std::string JoinLinesWithCrLf(const std::vector<std::string>& lines) {
  size_t total = 0;
  for (const auto& line : lines) total += line.size() + 2;
  std::string text;
  text.reserve(total);
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The pieces are views into `text` and last only as long as its bytes do.
std::vector<std::string_view> Utf8Characters(std::string_view text) {
  constexpr size_t kMaxSequence = 4;
  auto is_continuation = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
  std::vector<std::string_view> characters;
  size_t i = 0;
  while (i < text.size()) {
    // The first byte is taken whatever it is, so the loop moves on even in damaged text, and the
    // pieces joined give the whole text back.
    size_t end = i + 1;
    while (end < text.size() && end - i < kMaxSequence && is_continuation(text[end])) ++end;
    characters.push_back(text.substr(i, end - i));
    i = end;
  }
  return characters;
}

}  // namespace tw
