/*
 * Asks isatty, which gives 1 only for a terminal.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace tw {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace tw
