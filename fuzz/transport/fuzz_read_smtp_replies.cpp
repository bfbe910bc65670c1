// libFuzzer target for what the SMTP client reads in a server's replies.
#include <cstddef>
#include <cstdint>

#include "read_smtp_replies_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::FuzzReadSmtpReplies(data, size);
  return 0;
}
