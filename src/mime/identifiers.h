// New Message-Id values and multipart boundaries. The generator is seeded
// once per thread from the system's entropy source, so two identifiers made
// within the same clock tick still differ.
#pragma once

#include <string>

namespace tw {

// "<PIM.YYYY.MM.DD.abcdefgh@host>" with 8 random letters "a" to "t".
std::string MakeMessageId(const std::string& host_name);
// "--_PIM_bound_" + 12 random letters "a" to "y"; the delimiter lines of the
// body therefore begin with four hyphens.
std::string MakeBoundary();

}  // namespace tw
