// A retrieved, parsed message turned into the stored message record: what the
// get-mail task does before it asks the incoming rules, and what a diagnostic
// must do to ask them the same question. Attachments are not saved here; the
// record's Attachments list stays empty until the caller saves the files.
#pragma once

#include <string>

#include "mime/pim_msg.h"
#include "store/tw3_message.h"

namespace tw {

// `account` is the section name of the account that retrieved the message.
// The record is unread; its date is the Date header's, 0 when missing or
// unreadable.
cTW3Message ConvertToStoredMessage(const TPimMsg& parsed, const std::string& account);

}  // namespace tw
