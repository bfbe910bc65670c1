// What a forward rule does once the retrieved message is stored: a copy of it,
// addressed to the rule's ForwardAddress, waits in the Unsent mailbox until
// the next sending of unsent mail, which sends it through the account named
// in the message. Everything else of the message (From, Subject, Body,
// Account, Attachments) stays as received. User-interface thread.
#pragma once

#include <string>

#include "store/data_main.h"
#include "store/tw3_message.h"

namespace tw {

inline constexpr const char* kForwardOwnerTag = "ForwardMessageAPI";

// False when the copy could not be queued; the failure has been reported
// ("'...' has occured while forward an email." or the store's own wording).
bool QueueForwardCopy(TDataMain& data_main, const cTW3Message& message, const std::string& forward_address);

}  // namespace tw
