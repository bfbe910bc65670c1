/*
 * Keeps the table of commands and the helpers that pick options out of an argument list.
 * Constructing a CliCommandRegistration adds a command. The Take functions erase what they match,
 * so the caller finds the arguments not yet taken in args.
 */
#include "cli/cli_command.h"

#include <ostream>

#include "platform/text_encoding.h"

namespace tw::cli {

std::vector<CliCommand>& CliCommands() {
  // Built on first use, so a static registration object can add to it whatever the order of
  // initialization.
  static std::vector<CliCommand> commands;
  return commands;
}

CliCommandRegistration::CliCommandRegistration(std::string name, std::string usage, std::string summary,
                                               CliHandler handler) {
  CliCommands().push_back({std::move(name), std::move(usage), std::move(summary), std::move(handler)});
}

std::string ToValidUtf8(const std::string& bytes) { return StoredTextToUtf8(bytes); }

void PrintJson(std::ostream& out, const nlohmann::json& value) {
  // Invalid UTF-8 is replaced in the output; the library's default handler would throw.
  out << value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    if (i + 1 >= args.size()) throw CliError{"option " + name + " needs a value", 2};
    // Taking "--a" from "--a 1 x" gives "1" and leaves "x"; a second "--a" would stay in args.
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
