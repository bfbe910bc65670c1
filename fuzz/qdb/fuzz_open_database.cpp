// libFuzzer target: arbitrary bytes as a database file.
#include <cstddef>
#include <cstdint>

#include "open_database_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::OpenDatabaseFromBytes(data, size);
  return 0;
}
