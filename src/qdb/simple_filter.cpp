/*
 * Tests a key against a text pattern in which a leading '<' lets the match start anywhere and a
 * trailing '>' lets it end anywhere. Case-insensitive matching folds only a to z, so other bytes
 * must be equal.
 */
#include <cctype>

#include "qdb/key_filter.h"

namespace tw {
namespace {

std::string ToUpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  return text;
}

}  // namespace

bool SimpleFilterMatch(const std::string& key, const std::string& pattern, bool case_sensitive) {
  std::string k = case_sensitive ? key : ToUpperAscii(key);
  std::string p = case_sensitive ? pattern : ToUpperAscii(pattern);
  const bool open_start = p.find('<') != std::string::npos;
  if (!p.empty() && p.front() == '<') p.erase(0, 1);
  const size_t end_mark = p.find('>');
  const bool open_end = end_mark != std::string::npos;
  if (open_end && end_mark + 1 == p.size()) p.pop_back();
  // An empty pattern, or one of just "<", ">" or "<>", matches every key.
  if (p.empty()) return true;
  size_t first = k.find(p);
  if (first == std::string::npos) return false;
  size_t last = first;
  // Finds the last occurrence for the end test, overlaps included: "<ab" matches "abab" because
  // the one at 2 ends at 4, though the first ends at 2.
  for (size_t next = k.find(p, last + 1); next != std::string::npos; next = k.find(p, next + 1)) last = next;
  if (!open_start && first != 0) return false;
  if (!open_end && last + p.size() != k.size()) return false;
  return true;
}

}  // namespace tw
