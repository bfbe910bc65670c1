// Rules name their mailboxes relative to the mail root ("Work.FLD/Boss.twm");
// evaluation and filing need the full paths, and the special mailboxes of the
// mail root by name. Reads the running program's locations.
#pragma once

#include <string>

namespace tw {

inline constexpr const char* kInboxMailbox = "Inbox.twm";
inline constexpr const char* kUnsentMailbox = "Unsent.twm";
inline constexpr const char* kSentItemsMailbox = "Sent Items.twm";

// The mail root folder with a trailing '/', followed by `relative_path`.
std::string FullMailboxPath(const std::string& relative_path);

}  // namespace tw
