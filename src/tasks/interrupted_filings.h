// Completing the filings that a send task recorded in its sent journal
// (sent_journal.h) and could not write before the program stopped. Each
// message a journal names that is still in the mailbox it was sent from,
// exactly as it was sent, is filed now by the outgoing rules, as the task
// would have filed it, instead of going out a second time. When the journal
// says the destinations were written already, or the message is found in
// one of them (written before the journal could say so), it only leaves its
// mailbox. A
// journal that its task still holds is left alone; one whose filings are all
// complete and written is removed; one with a mailbox that cannot be read
// now stays for the next time. Nothing is done inside another operation's
// wait.
//
// Called at start-up (after the start-up password) and before each sending.
// User-interface thread.
#pragma once

#include <string>

#include "store/data_main.h"

namespace tw {

// Returns how many messages it filed.
int CompleteInterruptedFilings(TDataMain& data_main, const std::string& mail_folder);

}  // namespace tw
