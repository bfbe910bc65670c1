// The two matchers of a database's Filter. The simple matcher: plain text T
// accepts keys that begin and end with T; "T>" keys that begin with T; "<T"
// keys that end with T; "<T>" keys that contain T. The pattern matcher (chosen
// by UseGrepMatch) understands anchors ("^", "%", "$", "&"), ".", sets in
// brackets, classes (":a", ":d", ":n", ": ") and "\\c" for a literal c; an
// invalid pattern accepts every key. Both compare letters without case unless
// `case_sensitive`. Pure functions.
#pragma once

#include <string>

namespace tw {

bool SimpleFilterMatch(const std::string& key, const std::string& pattern, bool case_sensitive);
bool GrepFilterMatch(const std::string& key, const std::string& pattern, bool case_sensitive);

}  // namespace tw
