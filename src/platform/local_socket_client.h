// A one-shot client for a Unix-domain stream socket: connects to the socket
// of a running Tidewing and writes one request line. Used by the
// command-line tool to hand a request to the program that owns the home
// folder. Self-contained (POSIX only); blocking, with one time limit for the
// whole exchange.
#pragma once

#include <string>

namespace tw {

// Connects to `socket_path`, retrying while the listener is not there yet,
// and writes `line` (a line end is added when it has none). False when the
// socket does not answer, or the line could not be written, within
// `timeout_ms`.
bool SendLocalSocketLine(const std::string& socket_path, const std::string& line, int timeout_ms);

}  // namespace tw
