// Whether a standard stream is a terminal, for output that redraws a line
// in place there and prints plain lines into files and pipes.
#pragma once

namespace tw {

bool StandardErrorIsTerminal();

}  // namespace tw
