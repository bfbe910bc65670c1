// The one entry of the vCard reader's fuzz target, shared with the test that
// replays the seed corpus: any bytes in as an address book file, the cards
// read, and what was read written out as vCards and read again, so the
// writer meets every odd value the reader lets through. The reader refuses
// nothing: whatever it cannot use it skips.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tw {

void FuzzReadVCards(const uint8_t* data, size_t size);

}  // namespace tw
