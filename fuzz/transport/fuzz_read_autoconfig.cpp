// libFuzzer target for the autoconfig file reader and the XML reader under it.
#include <cstddef>
#include <cstdint>

#include "read_autoconfig_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::FuzzReadAutoconfig(data, size);
  return 0;
}
