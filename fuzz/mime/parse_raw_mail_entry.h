// The one entry of the message reader's fuzz target, shared with the test
// that replays the seed corpus: any bytes in, a parsed message out, and the
// parsed text through the HTML view's converter. Only the reader's own
// "Oops..." may come out of it; everything else is a fault.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tw {

void FuzzParseRawMail(const uint8_t* data, size_t size);

}  // namespace tw
