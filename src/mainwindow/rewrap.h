// "Manually add wordwrapping": a body whose lines run long is cut into lines
// at the first blank at or past the wrapping width. Existing line breaks are
// kept; text without blanks is never cut.
#pragma once

#include <string>
#include <vector>

namespace tw {

inline constexpr size_t kRewrapWidth = 76;

// The body joined with CR LF after every line, cut again. A line is cut at
// the first blank at position 76 or later (counted from 1), the blank itself
// dropped. The text after the last break becomes the last line, empty or not.
std::vector<std::string> RewrapBody(const std::vector<std::string>& body);

}  // namespace tw
