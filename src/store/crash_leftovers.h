// What a killed or failed run of the program or of a writing command of the
// tool leaves behind in a home, cleared before anything else writes there:
// the database engine's working files in the mail tree
// (stale_working_files.h) and the attachment files of messages that never
// reached their mailbox (attachment_journal.h). The program's start and every
// writing command of the tool call it right after taking the home's lock;
// files that a live process uses stay.
#pragma once

#include "app/locations.h"

namespace tw {

void ClearCrashLeftovers(const Locations& locations);

}  // namespace tw
