#include "transport/command_text.h"

#include "platform/ini_file.h"

namespace tw {

std::string SingleLineArgument(const std::string& value) { return value.substr(0, value.find_first_of("\r\n")); }

int PortOrDefault(const std::string& port_text, int default_port) {
  int port = 0;
  if (!ParseDecimalInteger(port_text, port) || port < 1 || port > 65535) return default_port;
  return port;
}

}  // namespace tw
