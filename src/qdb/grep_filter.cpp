/*
 * Tests whether a key contains a stretch that matches a small grep-like pattern. ParsePattern
 * turns the text into anchors and a list of one-character elements, and GrepFilterMatch tries
 * MatchesAt at one start after another until one fits. As there are no repetition operators, a
 * match has a fixed width and needs no backtracking. A pattern that cannot be parsed accepts every
 * key, and so does an empty one.
 */
#include <optional>
#include <vector>

#include "qdb/key_filter.h"
#include "qdb/key_collation.h"

namespace tw {
namespace {

// One pattern element; every element matches exactly one key character.
struct Element {
  enum Kind { kLiteral, kAny, kSet, kLetter, kDigit, kAlphanumeric, kBlank } kind = kLiteral;
  unsigned char literal = 0;
  std::vector<std::pair<unsigned char, unsigned char>> ranges;  // for kSet
  bool negated = false;
};

struct Pattern {
  bool start_anchor = false;  // "^"
  bool word_start = false;    // "%"
  bool end_anchor = false;    // "$"
  bool word_end = false;      // "&"
  std::vector<Element> elements;
};

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// The limit differs by side: 64 before a word and 63 after it, so '@' is a boundary only in front.
// Digits count as boundaries on both sides: "%cat" finds "1cat" but not "bobcat".
bool IsBoundary(unsigned char c, unsigned char highest) { return c == ' ' || c <= highest; }

bool ParseSet(const std::string& text, size_t& at, Element& element) {
  element.kind = Element::kSet;
  ++at;  // past "["
  if (at < text.size() && text[at] == '^') {
    element.negated = true;
    ++at;
  }
  // A '-' makes a range only between two characters, so "[a-]" lists 'a' and '-'. A backslash has
  // no special meaning in here.
  while (at < text.size() && text[at] != ']') {
    auto low = static_cast<unsigned char>(text[at]);
    if (at + 2 < text.size() && text[at + 1] == '-' && text[at + 2] != ']') {
      element.ranges.emplace_back(low, static_cast<unsigned char>(text[at + 2]));
      at += 3;
    } else {
      element.ranges.emplace_back(low, low);
      ++at;
    }
  }
  // An unclosed or empty set rejects the whole pattern, not just this element.
  if (at >= text.size() || element.ranges.empty()) return false;
  ++at;  // past "]"
  return true;
}

std::optional<Pattern> ParsePattern(std::string text) {
  Pattern pattern;
  if (!text.empty() && (text.front() == '^' || text.front() == '%')) {
    (text.front() == '^' ? pattern.start_anchor : pattern.word_start) = true;
    text.erase(0, 1);
  }
  // A last '$' or '&' behind two backslashes is a literal and stays in the text for the loop
  // below.
  if (!text.empty() && (text.back() == '$' || text.back() == '&') &&
      !(text.size() >= 3 && text[text.size() - 2] == '\\' && text[text.size() - 3] == '\\')) {
    (text.back() == '$' ? pattern.end_anchor : pattern.word_end) = true;
    text.pop_back();
  }
  size_t at = 0;
  while (at < text.size()) {
    Element element;
    char c = text[at];
    // The anchors were stripped above, so one met here is misplaced and rejects the pattern, as in
    // "a^b". Escaped ones and those inside a set are consumed by the branches below before the
    // loop looks at them.
    if (c == '^' || c == '%' || c == '$' || c == '&') return std::nullopt;
    // An escape is two backslash characters and the character they quote; a single backslash
    // stands for itself.
    if (c == '\\' && at + 2 < text.size() && text[at + 1] == '\\') {
      element.literal = static_cast<unsigned char>(text[at + 2]);
      at += 3;
    } else if (c == '.') {
      element.kind = Element::kAny;
      ++at;
    } else if (c == '[') {
      if (!ParseSet(text, at, element)) return std::nullopt;
    } else if (c == ':' && at + 1 < text.size()) {
      switch (text[at + 1]) {
        case 'a': element.kind = Element::kLetter; break;
        case 'd': element.kind = Element::kDigit; break;
        case 'n': element.kind = Element::kAlphanumeric; break;
        case ' ': element.kind = Element::kBlank; break;
        default: return std::nullopt;
      }
      at += 2;
    } else {
      element.literal = static_cast<unsigned char>(c);
      ++at;
    }
    pattern.elements.push_back(std::move(element));
  }
  return pattern;
}

bool SameCharacter(unsigned char a, unsigned char b, bool case_sensitive) {
  return case_sensitive ? a == b : FoldAsciiCase(a) == FoldAsciiCase(b);
}

bool ElementMatches(const Element& element, unsigned char c, bool case_sensitive) {
  switch (element.kind) {
    case Element::kLiteral: return SameCharacter(element.literal, c, case_sensitive);
    case Element::kAny: return true;
    case Element::kLetter: return IsLetter(c);
    case Element::kDigit: return IsDigit(c);
    case Element::kAlphanumeric: return IsLetter(c) || IsDigit(c);
    case Element::kBlank: return c == ' ' || c == '\t';
    case Element::kSet: {
      bool inside = false;
      for (auto [low, high] : element.ranges) {
        unsigned char folded = case_sensitive ? c : FoldAsciiCase(c);
        unsigned char low_folded = case_sensitive ? low : FoldAsciiCase(low);
        unsigned char high_folded = case_sensitive ? high : FoldAsciiCase(high);
        // The unfolded test matters when case is ignored: '_' lies inside "[A-z]" as written, but
        // folding both ends to one case leaves just the letters.
        if ((c >= low && c <= high) || (folded >= low_folded && folded <= high_folded)) inside = true;
      }
      return inside != element.negated;
    }
  }
  return false;
}

bool MatchesAt(const Pattern& pattern, const std::string& key, size_t start, bool case_sensitive) {
  // Guards the indexing of `key` below; with no elements, `start` may equal the key's length.
  if (start + pattern.elements.size() > key.size()) return false;
  for (size_t i = 0; i < pattern.elements.size(); ++i)
    if (!ElementMatches(pattern.elements[i], static_cast<unsigned char>(key[start + i]), case_sensitive)) return false;
  size_t end = start + pattern.elements.size();
  if (pattern.end_anchor && end != key.size()) return false;
  if (pattern.word_end && end != key.size() && !IsBoundary(static_cast<unsigned char>(key[end]), 63)) return false;
  return true;
}

}  // namespace

bool GrepFilterMatch(const std::string& key, const std::string& pattern_text, bool case_sensitive) {
  std::optional<Pattern> pattern = ParsePattern(pattern_text);
  if (!pattern) return true;
  // The position after the last character is tried too: "$" alone has no elements and fits "ab" at
  // start 2.
  for (size_t start = 0; start <= key.size(); ++start) {
    if (pattern->start_anchor && start != 0) break;
    if (pattern->word_start && start != 0 && !IsBoundary(static_cast<unsigned char>(key[start - 1]), 64)) continue;
    if (MatchesAt(*pattern, key, start, case_sensitive)) return true;
  }
  return false;
}

}  // namespace tw
