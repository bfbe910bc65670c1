// The guard of the commands that write one mailbox file named by its path
// (qdb put, delete, pack...). The file may belong to a home other than the
// one the tool was started for: without --home, the lock taken is that of
// the home whose mail folder holds the file. A file that no home names has
// no lock to take; the command then refuses while some program has a
// database of the file's folder open, since it may be this one, kept in a
// working copy that would later be written over the change.
#pragma once

#include <string>

#include "cli/cli_command.h"
#include "platform/home_lock.h"

namespace tw::cli {

// Returns the owning home's lock, held (empty when no home owns the file and
// nothing in its folder is open). Throws CliError with kHomeInUseExitCode
// while the home is locked elsewhere or, for a file of no home, while a
// database of its folder is open.
HomeLock LockHomeOfMailbox(const CliContext& context, const std::string& mailbox_path);

}  // namespace tw::cli
