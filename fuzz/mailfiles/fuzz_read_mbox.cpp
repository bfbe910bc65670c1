// libFuzzer target for the mbox reader and the import of what it reads.
#include <cstddef>
#include <cstdint>

#include "read_mbox_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::FuzzReadMbox(data, size);
  return 0;
}
