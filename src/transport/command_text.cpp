#include "transport/command_text.h"

#include "platform/ini_file.h"

namespace tw {

std::string SingleLineArgument(const std::string& value) {
  // A NUL ends the value too: servers written in C read no further, so what
  // follows it would reach them as something else.
  static const std::string kLineEnds("\r\n\0", 3);
  return value.substr(0, value.find_first_of(kLineEnds));
}

int PortOrDefault(const std::string& port_text, int default_port) {
  int port = 0;
  if (!ParseDecimalInteger(port_text, port) || port < 1 || port > 65535) return default_port;
  return port;
}

}  // namespace tw

namespace tw {

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while ((start = text.find_first_not_of(" \t", start)) != std::string::npos) {
    size_t end = text.find_first_of(" \t", start);
    words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end;
  }
  return words;
}

}  // namespace tw
