/*
 * Chooses the lock for a command that writes one mailbox file, trying the home given, then the
 * home owning the file, then none if its folder is idle.
 */
#include "cli/mailbox_home_lock.h"

#include "app/mailbox_home.h"
#include "cli/home_lock_check.h"
#include "platform/file_system.h"
#include "platform/home_folder.h"
#include "qdb/working_files.h"

namespace tw::cli {

HomeLock LockHomeOfMailbox(const CliContext& context, const std::string& mailbox_path) {
  if (context.home_given) return LockHomeForWriting(context);
  std::string owner = HomeOwningMailbox(mailbox_path, context.home);
  if (!owner.empty()) {
    // LockHomeForWriting gets a copy naming the owner, so the caller's context keeps its own home.
    CliContext owner_context = context;
    owner_context.home = owner;
    return LockHomeForWriting(owner_context);
  }
  std::string folder = DirectoryOf(ExpandPath(mailbox_path));
  if (FolderHasOpenDatabase(folder))
    throw CliError{"no Tidewing home names " + folder + " as its mail folder, and a program has a mailbox of it open: "
                   "close the program, or name its home with --home",
                   kHomeInUseExitCode};
  return HomeLock();
}

}  // namespace tw::cli
