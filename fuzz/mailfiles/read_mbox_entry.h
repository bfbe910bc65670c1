// The one entry of the mbox reader's fuzz target, shared with the test that
// replays the seed corpus: any bytes in as an mbox file (held in memory, not
// on disk), every message read from it, and each one an import would take
// parsed and converted as the importer stores it. A file may be refused and
// a message may come with a problem; anything else is a fault. Returns the
// number of messages the reader handed over, -1 for a refused file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tw {

int FuzzReadMbox(const uint8_t* data, size_t size);

}  // namespace tw
