// The one entry of the SMTP reply fuzz target, shared with the test that
// replays the seed corpus. The bytes are what a server sends, line by line:
// the lines are gathered into replies as the client gathers them, up to the
// first line that is no reply line (where the client ends the session). A
// "250" reply with more than one line is read as an EHLO reply for the
// mechanisms it lists, and a "334" reply as an AUTH challenge. A reply may
// be refused; anything else is a fault.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tw {

void FuzzReadSmtpReplies(const uint8_t* data, size_t size);

}  // namespace tw
