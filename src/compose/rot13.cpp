/*
 * Rotates the letters in a copy of the text, keeping case and length.
 */
#include "compose/rot13.h"

namespace tw {

std::string Rot13(std::string_view text) {
  std::string rotated(text);
  for (char& c : rotated) {
    // For 'n', (13 + 13) % 26 is 0, giving 'a'.
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>('a' + (c - 'a' + 13) % 26);
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>('A' + (c - 'A' + 13) % 26);
  }
  return rotated;
}

}  // namespace tw
