// tidewing-cli: the headless face of the Tidewing core.
#include <iostream>

#include "app/program_version.h"
#include "cli/cli_command.h"
#include "cli/home_lock_check.h"
#include "platform/home_folder.h"
#include "platform/tls_stream.h"
#include "transport/certificate_trust.h"
#ifdef TIDEWING_KEYRING
#include "platform/keyring/tool_keyring.h"
#endif

namespace {


// The stream is a parameter because asked-for help goes to standard output, while help shown for a
// missing command goes to standard error.
void PrintHelp(std::ostream& out) {
  out << "Usage: tidewing-cli [--home DIR] [--json] COMMAND [ARGS...]\n\n"
         "Options:\n"
         "  --home DIR   the Tidewing home folder (default $TIDEWING_HOME or ~/.config/tidewing)\n"
         "  --json       print JSON\n"
         "  --trust-fingerprint SHA256\n"
         "               accept a server certificate that does not verify when its SHA-256\n"
         "               fingerprint is this one (network commands); no other is ever accepted\n"
         "  --help       this text\n"
         "  --version    the version\n\nCommands:\n";
  for (const auto& command : tw::cli::CliCommands())
    out << "  " << command.usage << "\n      " << command.summary << "\n";
  out << "\nCommands that write (init, move, copy, empty, accounts add, compose, redirect, contacts import, import,\n"
         "export, and qdb put, delete, pack, compress, set-password, remove-password) hold the home folder's lock while they run, and refuse\n"
         "while Tidewing runs on the same home folder; get-mail and send hand their request to the running\n"
         "Tidewing instead. Reading commands keep working. Without --home, the qdb writing commands lock the\n"
         "home whose mail folder holds FILE; for a FILE of no home they refuse while a program has a mailbox\n"
         "of its folder open.\n\n"
         "Exit status:\n"
         "  0    done\n"
         "  1    the command failed (one line on standard error says why)\n"
         "  2    bad usage\n"
         "  "
      << tw::cli::kHomeInUseExitCode
      << "   a writing command refused: Tidewing (or another writing command) is using the home folder\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
#ifdef TIDEWING_KEYRING
  // Passwords kept in the desktop keyring are read from there, as the
  // program does.
  tw::ToolKeyring keyring;
#endif
  tw::cli::CliContext context;
  context.in = &std::cin;
  context.out = &std::cout;
  context.err = &std::cerr;
  try {
    // Help and version are handled before the options that can fail, so they work beside a bad
    // fingerprint. With both given, help wins.
    if (tw::cli::TakeFlag(args, "--help") || tw::cli::TakeFlag(args, "-h")) {
      PrintHelp(std::cout);
      return 0;
    }
    if (tw::cli::TakeFlag(args, "--version")) {
      std::cout << "tidewing-cli " << TIDEWING_VERSION << "\n";
      return 0;
    }
    context.json = tw::cli::TakeFlag(args, "--json");
    // The tool asks nobody and trusts no remembered certificate: only the
    // fingerprint given here can stand in for a verified certificate.
    std::string fingerprint;
    // Only a fingerprint that was given and normalizes to nothing is an error. Without the option
    // the text stays empty and is passed on as it is.
    if (tw::cli::TakeOption(args, "--trust-fingerprint", fingerprint) && tw::NormalizedFingerprint(fingerprint).empty())
      throw tw::cli::CliError{"--trust-fingerprint needs a SHA-256 fingerprint (64 hex digits), not '" + fingerprint + "'", 2};
    // Static because its address is installed program-wide and must stay valid while a command
    // runs. It is built here, once the option has been read.
    static tw::FingerprintCertificateTrust trust(fingerprint);
    tw::InstallCertificateTrust(&trust);
    // Whether --home was given is kept apart from the path: LockHomeOfMailbox looks for the file's
    // owning home only when the home is the default one.
    context.home_given = tw::cli::TakeOption(args, "--home", context.home);
    if (!context.home_given) context.home = tw::DefaultHomeFolder();
    // The options are taken out by now, so an empty list means that no command was named. That is
    // bad usage, hence status 2.
    if (args.empty()) {
      PrintHelp(std::cerr);
      return 2;
    }
    std::string name = args.front();
    for (const auto& command : tw::cli::CliCommands()) {
      if (command.name != name) continue;
      // The handler sees only what follows the name: "qdb list FILE" leaves "list" and "FILE".
      context.args.assign(args.begin() + 1, args.end());
      return command.handler(context);
    }
    std::cerr << "tidewing-cli: unknown command '" << name << "' (see --help)\n";
    return 2;
  } catch (const tw::cli::CliError& error) {
    // A CliError brings its own exit status, such as 2 for bad usage; any other standard exception
    // ends with 1.
    std::cerr << "tidewing-cli: " << error.message << "\n";
    return error.exit_code;
  } catch (const std::exception& error) {
    std::cerr << "tidewing-cli: " << error.what() << "\n";
    return 1;
  }
}
