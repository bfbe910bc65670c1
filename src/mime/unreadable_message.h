// A received message that cannot be read whole (its lines would break the
// memory budget of mime/raw_mail.h, or its parts cannot be decoded) is still
// kept, as it came: its header fields are read, its text becomes a short
// note saying why, and its whole original text is attached as
// "message.eml". So no message is ever lost for being strange, and none
// stops the messages behind it.
#pragma once

#include <string>

#include "mime/pim_msg.h"

namespace tw {

inline constexpr const char* kUnreadableAttachmentName = "message.eml";

// Fills `message` (whose fields are replaced) from `raw_text`, the whole
// message with CR LF line ends; `reason` says why it was not read.
void KeepAsReceivedText(TPimMsg& message, std::string raw_text, const std::string& reason);

// True for a message that KeepAsReceivedText filled.
bool IsKeptAsReceived(const TPimMsg& message);

// The note that stands for the text of such a message.
std::string UnreadableMessageNote(const std::string& reason);

}  // namespace tw
