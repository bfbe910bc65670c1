// tidewing-cli init: sets up the data folders of a home as the first-run
// wizard does, so that a home made by the tool alone (accounts add, then
// get-mail) works without the program ever having started. The folders go
// where the wizard proposes them for the standard home, and inside the home
// for any other, so that two homes never share one mail folder. A home that
// is set up already is left as it is, unless folders are given: then those
// (and only those) are set, and the mail in an old folder stays where it is.
#include <ostream>

#include "app/locations.h"
#include "cli/cli_command.h"
#include "cli/home_lock_check.h"
#include "platform/file_system.h"
#include "platform/home_folder.h"
#include "store/home_setup.h"

namespace tw::cli {
namespace {

struct FolderOption {
  const char* option;
  std::string DataFolders::*folder;
};

constexpr FolderOption kFolderOptions[] = {{"--mail", &DataFolders::mail},
                                           {"--attachments", &DataFolders::attachments},
                                           {"--signatures", &DataFolders::signatures},
                                           {"--contacts", &DataFolders::contacts}};

// The folders typed on the command line, absolute and ending in '/'; the
// others empty.
DataFolders GivenFolders(std::vector<std::string>& args) {
  DataFolders given;
  for (const FolderOption& option : kFolderOptions) {
    std::string typed;
    if (TakeOption(args, option.option, typed)) given.*option.folder = WithTrailingSlash(ExpandPath(typed));
  }
  return given;
}

bool AnyGiven(const DataFolders& folders) {
  for (const FolderOption& option : kFolderOptions)
    if (!(folders.*option.folder).empty()) return true;
  return false;
}

// Where a new home's folders go when none is given.
DataFolders DefaultFolders(const std::string& home) {
  if (WithoutTrailingSlash(ExpandPath(home)) == WithoutTrailingSlash(ExpandPath(StandardHomeFolder())))
    return DataFoldersUnder(ProposedDataFolder());
  return DataFoldersUnder("$APPDIR");
}

void PrintFolders(CliContext& context, const std::string& outcome) {
  const Locations& where = AppLocations();
  if (context.json) {
    PrintJson(*context.out, {{"home", ToValidUtf8(context.home)},
                             {"outcome", outcome},
                             {"mail", ToValidUtf8(where.mail_folder)},
                             {"attachments", ToValidUtf8(where.attachments_folder)},
                             {"signatures", ToValidUtf8(where.signatures_folder)},
                             {"contacts", ToValidUtf8(where.contacts_folder)}});
    return;
  }
  *context.out << (outcome == "unchanged" ? "already set up: " : outcome == "changed" ? "changed: " : "set up: ")
               << context.home << "\n"
               << "  mail         " << where.mail_folder << "\n"
               << "  attachments  " << where.attachments_folder << "\n"
               << "  signatures   " << where.signatures_folder << "\n"
               << "  contacts     " << where.contacts_folder << "\n";
}

int InitCommand(CliContext& context) {
  DataFolders given = GivenFolders(context.args);
  if (!context.args.empty())
    throw CliError{"usage: init [--mail DIR] [--attachments DIR] [--signatures DIR] [--contacts DIR]", 2};
  CreateDirectories(context.home);
  if (!DirectoryExists(context.home)) throw CliError{"cannot create the home folder " + context.home, 1};
  HomeLock home_lock = LockHomeForWriting(context);
  SetAppLocations(LocationsForHome(context.home));
  bool set_up = !AppLocations().mail_folder.empty();
  if (set_up && !AnyGiven(given)) {
    PrintFolders(context, "unchanged");
    return 0;
  }
  DataFolders folders = given;
  if (!set_up) {
    DataFolders defaults = DefaultFolders(context.home);
    for (const FolderOption& option : kFolderOptions)
      if ((folders.*option.folder).empty()) folders.*option.folder = defaults.*option.folder;
  }
  std::string error;
  if (!SetUpDataFolders(folders, error)) throw CliError{error, 1};
  PrintFolders(context, set_up ? "changed" : "created");
  return 0;
}

CliCommandRegistration init_registration(
    "init", "init [--mail DIR] [--attachments DIR] [--signatures DIR] [--contacts DIR]",
    "set up the data folders of the home folder as the first-run wizard does: the folders, their [Locations] keys "
    "and the special mailboxes. Folders not given go to the wizard's place (~/.local/share/Corvane Tidewing/) for "
    "the standard home and inside the home folder ($APPDIR/Mail/, ...) for any other. On a home already set up it "
    "changes nothing, unless folders are given: only those are set (the mail already in an old folder is not moved)",
    InitCommand);

}  // namespace
}  // namespace tw::cli
