// libFuzzer target for the message reader.
#include <cstddef>
#include <cstdint>

#include "parse_raw_mail_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::FuzzParseRawMail(data, size);
  return 0;
}
