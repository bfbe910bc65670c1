// libFuzzer target for what the POP3 client reads in a server's replies.
#include <cstddef>
#include <cstdint>

#include "read_pop3_replies_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::FuzzReadPop3Replies(data, size);
  return 0;
}
