// tidewing-cli: the headless face of the Tidewing core.
#include <iostream>

#include "cli/cli_command.h"
#include "platform/home_folder.h"

namespace {

constexpr const char* kVersion = "3.5.0";

void PrintHelp(std::ostream& out) {
  out << "Usage: tidewing-cli [--home DIR] [--json] COMMAND [ARGS...]\n\n"
         "Options:\n"
         "  --home DIR   the Tidewing home folder (default $TIDEWING_HOME or ~/.config/tidewing)\n"
         "  --json       print JSON\n"
         "  --help       this text\n"
         "  --version    the version\n\nCommands:\n";
  for (const auto& command : tw::cli::CliCommands())
    out << "  " << command.usage << "\n      " << command.summary << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tw::cli::CliContext context;
  context.in = &std::cin;
  context.out = &std::cout;
  context.err = &std::cerr;
  try {
    if (tw::cli::TakeFlag(args, "--help") || tw::cli::TakeFlag(args, "-h")) {
      PrintHelp(std::cout);
      return 0;
    }
    if (tw::cli::TakeFlag(args, "--version")) {
      std::cout << "tidewing-cli " << kVersion << "\n";
      return 0;
    }
    context.json = tw::cli::TakeFlag(args, "--json");
    if (!tw::cli::TakeOption(args, "--home", context.home)) context.home = tw::DefaultHomeFolder();
    if (args.empty()) {
      PrintHelp(std::cerr);
      return 2;
    }
    std::string name = args.front();
    for (const auto& command : tw::cli::CliCommands()) {
      if (command.name != name) continue;
      context.args.assign(args.begin() + 1, args.end());
      return command.handler(context);
    }
    std::cerr << "tidewing-cli: unknown command '" << name << "' (see --help)\n";
    return 2;
  } catch (const tw::cli::CliError& error) {
    std::cerr << "tidewing-cli: " << error.message << "\n";
    return error.exit_code;
  } catch (const std::exception& error) {
    std::cerr << "tidewing-cli: " << error.what() << "\n";
    return 1;
  }
}
