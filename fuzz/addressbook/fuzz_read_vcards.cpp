// libFuzzer target for the vCard reader.
#include <cstddef>
#include <cstdint>

#include "read_vcards_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::FuzzReadVCards(data, size);
  return 0;
}
