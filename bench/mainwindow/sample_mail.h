// Writes a home folder full of plausible mail for the main window's benchmark
// and for looking at the window: an options file pointing at a mail root, and
// mailboxes filled through the store.
#pragma once

#include <string>

namespace tw {

// Prepares `home` (created when missing) with [Locations] and a Mail/ folder;
// returns the mail root with its trailing '/'.
std::string PrepareSampleHome(const std::string& home);
// Adds `count` messages to the mailbox file at `path`: varied subjects,
// senders and dates, about a third unread, some HTML, some with attachments.
void WriteSampleMessages(const std::string& path, int count, int seed);

}  // namespace tw
