// Decoding of uuencoded data: the lines of an x-uuencode part or of a block
// found in plain text, the "begin" line first. A character outside the
// uuencoding alphabet raises MimeError "Oops...".
#pragma once

#include <string>
#include <vector>

namespace tw {

// Skips the first line; stops at the end or before a line that is exactly
// "end" or "`".
std::string Uudecode(const std::vector<std::string>& lines);

}  // namespace tw
