// BuildOutgoingMsg: the mail components' message object for one stored
// message that is to be sent. The record's attachment paths become attached
// files (read only when the message is written), its extra header lines (the
// ones the composition put there) become ExtraHeaders; the Bcc value is
// handed on for the envelope only, since the writer never puts it in the
// header. A redirected message (tasks/send_redirect_headers.h) goes out from
// its redirecting account's address, with its original header lines less
// those the writer writes itself.
#pragma once

#include "mime/pim_msg.h"
#include "store/tw3_message.h"

namespace tw {

void BuildOutgoingMsg(const cTW3Message& message, TPimMsg& outgoing);

}  // namespace tw
