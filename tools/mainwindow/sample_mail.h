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

// Keys of the two messages WriteInternationalMessages adds.
inline constexpr const char* kCyrillicSampleKey = "TW35Msg_ru";
inline constexpr const char* kJapaneseSampleKey = "TW35Msg_ja";
// Adds a Russian and a Japanese message to the mailbox at `path`, stored as
// mail read today is stored: UTF-8. They are the oldest two (the list's last
// rows, the Russian one last), so the rest of the sample looks as before.
void WriteInternationalMessages(const std::string& path);

}  // namespace tw
