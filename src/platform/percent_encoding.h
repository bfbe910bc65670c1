// Percent-encoding (%XX) as links use it. Mail-to links arrive from browsers
// percent-encoded, and the hand-over file between two copies uses the same
// escape to keep a multi-line text on one line of an INI file.
#pragma once

#include <string>

namespace tw {

// Every valid "%XX" becomes the byte it names (so UTF-8 arrives as UTF-8);
// a "%" not followed by two hex digits stays as it is. "+" stays a plus:
// links are not form data.
std::string PercentDecoded(const std::string& text);

// "%", control bytes, spaces and double quotes as "%XX": the result is one
// line that an INI file neither trims nor unquotes. PercentDecoded undoes it.
std::string PercentEncodedForIni(const std::string& text);

}  // namespace tw
