// The fixed order of database keys. Stored index sections are trusted to be in
// this order, so it must never depend on the user's locale: a file written on
// one machine has to be searchable on any other. Case-insensitive comparison
// folds ASCII letters to lower case and then compares bytes as unsigned.
#pragma once

#include <string_view>

namespace tw {

inline unsigned char FoldAsciiCase(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareKeys(std::string_view a, std::string_view b, bool case_sensitive);

}  // namespace tw
