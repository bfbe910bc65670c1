// The one entry of the POP3 reply fuzz target, shared with the test that
// replays the seed corpus. The bytes are what a server sends for one
// command: a status line, then the data of a multi-line reply. The status
// line is read as the client reads it (with and without an AUTH challenge
// allowed, its numbers as STAT and LIST give them, its text as a SASL
// challenge); the data is gathered as the client gathers it, once whole and
// once in pieces of a size the first byte chooses, which must come to the
// same lines; and those lines are read as a UIDL list and as a CAPA list.
// A reply may be refused; anything else is a fault.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tw {

void FuzzReadPop3Replies(const uint8_t* data, size_t size);

}  // namespace tw
