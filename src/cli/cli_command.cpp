#include "cli/cli_command.h"

#include <ostream>

namespace tw::cli {

std::vector<CliCommand>& CliCommands() {
  static std::vector<CliCommand> commands;
  return commands;
}

CliCommandRegistration::CliCommandRegistration(std::string name, std::string usage, std::string summary,
                                               CliHandler handler) {
  CliCommands().push_back({std::move(name), std::move(usage), std::move(summary), std::move(handler)});
}

std::string ToValidUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size(), i = 0;
  static const char kReplacement[] = "\xEF\xBF\xBD";
  while (i < n) {
    unsigned char c = s[i];
    size_t length = 0;
    uint32_t min = 0, code = 0;
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2, min = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, min = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, min = 0x10000, code = c & 0x07;
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j < length && i + j < n && (s[i + j] & 0xC0) == 0x80; ++j) code = (code << 6) | (s[i + j] & 0x3F);
    if (j < length || code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      out += kReplacement;
      i += j;  // skip the lead byte and the continuation bytes that belonged to it
      continue;
    }
    out.append(bytes, i, length);
    i += length;
  }
  return out;
}

void PrintJson(std::ostream& out, const nlohmann::json& value) {
  out << value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    if (i + 1 >= args.size()) throw CliError{"option " + name + " needs a value", 2};
    value = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return true;
  }
  return false;
}

std::string TakeRequiredOption(std::vector<std::string>& args, const std::string& name, const std::string& command) {
  std::string value;
  if (!TakeOption(args, name, value)) throw CliError{command + " needs " + name, 2};
  return value;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& name) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == name) {
      args.erase(args.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

}  // namespace tw::cli
