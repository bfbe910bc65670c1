// Building protocol command lines from settings and message fields: a value
// that holds a line break must not be able to add a command of its own.
#pragma once

#include <string>
#include <vector>

namespace tw {

// `value` cut before its first CR, LF or NUL.
std::string SingleLineArgument(const std::string& value);
// The words of a reply or capability line, split at blanks and tabs.
std::vector<std::string> SplitAtBlanks(const std::string& text);
// The decimal port of a setting, `default_port` when it is not a number from 1 to 65535.
int PortOrDefault(const std::string& port_text, int default_port);

}  // namespace tw
