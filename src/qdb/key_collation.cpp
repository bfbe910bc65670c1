/*
 * Orders two keys by their first differing byte within the shared length, folding ASCII letters
 * first when case is to be ignored.
 */
#include "qdb/key_collation.h"

#include <algorithm>
#include <cstring>

namespace tw {

int CompareKeys(std::string_view a, std::string_view b, bool case_sensitive) {
  size_t common = std::min(a.size(), b.size());
  if (case_sensitive) {
    int result = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (result != 0) return result;
  } else {
    for (size_t i = 0; i < common; ++i) {
      unsigned char left = FoldAsciiCase(static_cast<unsigned char>(a[i]));
      unsigned char right = FoldAsciiCase(static_cast<unsigned char>(b[i]));
      if (left != right) return left < right ? -1 : 1;
    }
  }
  // Equal so far, so the shorter key sorts first: "ab" before "abc".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace tw
