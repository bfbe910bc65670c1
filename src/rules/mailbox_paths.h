// Rules name their mailboxes relative to the mail root ("Work.FLD/Boss.twm");
// evaluation and filing need the full paths, and the special mailboxes of the
// mail root by name. Reads the running program's locations.
#pragma once

#include <string>

#include "store/special_mailboxes.h"

namespace tw {

// The special mailboxes as rules name them: relative to the mail root.
inline const std::string kInboxMailbox = SpecialMailboxFileName(SpecialMailbox::kInbox);
inline const std::string kUnsentMailbox = SpecialMailboxFileName(SpecialMailbox::kUnsent);
inline const std::string kSentItemsMailbox = SpecialMailboxFileName(SpecialMailbox::kSentItems);

// The mail root folder with a trailing '/', followed by `relative_path`.
std::string FullMailboxPath(const std::string& relative_path);

// Whether a rule may file into the mailbox at `full_path`: its file exists,
// or it is one of the special mailboxes, whose files come with first use.
bool MailboxExists(const std::string& full_path);

}  // namespace tw
