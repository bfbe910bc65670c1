// The command registry of tidewing-cli. Each command group lives in its own
// file and registers itself with a static CliCommandRegistration, so adding a
// command never touches the dispatcher.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tw::cli {

// What every command receives: its own arguments (after the command word) and
// the options common to all commands.
struct CliContext {
  std::vector<std::string> args;
  std::string home;  // the Tidewing home folder (--home, else the default)
  bool home_given = false;  // --home was given, rather than the default taken
  bool json = false;
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
};

// Thrown by a command for bad usage or bad input; printed as one line, exit 2/1.
struct CliError {
  std::string message;
  int exit_code = 1;
};

using CliHandler = std::function<int(CliContext&)>;

struct CliCommand {
  std::string name;
  std::string usage;    // e.g. "qdb list FILE"
  std::string summary;  // one line for --help
  CliHandler handler;
};

std::vector<CliCommand>& CliCommands();

struct CliCommandRegistration {
  CliCommandRegistration(std::string name, std::string usage, std::string summary, CliHandler handler);
};

// Makes stored 8-bit text safe for JSON as the windows show it: valid UTF-8
// passes, anything else is read as Windows-1252 (older records).
std::string ToValidUtf8(const std::string& bytes);
// Prints a JSON value built from text that went through ToValidUtf8.
void PrintJson(std::ostream& out, const nlohmann::json& value);

// Takes "--name VALUE" out of args; false when absent. Throws CliError when
// the value is missing.
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string& value);
// Takes "--name VALUE" out of args; throws CliError "<command> needs --name"
// when it is absent.
std::string TakeRequiredOption(std::vector<std::string>& args, const std::string& name, const std::string& command);
// Takes a "--flag" out of args.
bool TakeFlag(std::vector<std::string>& args, const std::string& name);

}  // namespace tw::cli
