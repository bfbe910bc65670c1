// Letting go of large files off the caller's time. Freeing the blocks of a
// file of hundreds of megabytes takes the file system a noticeable moment, and
// closing a mailbox does it twice (its working copy, and the old database
// file that the new one replaces). These calls hand that work to one
// background thread; the process waits for it at exit, so nothing is left
// behind. The files handed over must no longer be used by anyone.
#pragma once

#include <string>

#include "platform/file_handle.h"

namespace tw {

// Removes `path` on the background thread (small files at once).
void RemoveFileLater(const std::string& path);
// Closes `file` on the background thread (small files at once); when it was the last link to a
// replaced file, that is where its blocks are freed.
void CloseFileLater(FileHandle file);
// Waits until everything handed over so far is done (for tests and exit).
void WaitForBackgroundRelease();

}  // namespace tw
