// The one entry of the autoconfig reader's fuzz target, shared with the test
// that replays the seed corpus: any bytes in as the file a mail domain
// publishes, read for its servers with the user name placeholders filled in.
// The reader refuses what it cannot read with an error text; anything else
// is a fault. Returns whether the text was read as an autoconfig file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tw {

bool FuzzReadAutoconfig(const uint8_t* data, size_t size);

}  // namespace tw
