// The fuzzing entry of the engine: treats arbitrary bytes as a database
// file, opens it, lists and reads every item and packs it. Any EQDBError is
// an acceptable outcome; a crash, a hang or a leak is a fault. Shared by the
// libFuzzer target and the test that replays the seed corpus.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tw {

// Returns the number of items read, or -1 when the engine refused the file.
int OpenDatabaseFromBytes(const uint8_t* data, size_t size);

}  // namespace tw
