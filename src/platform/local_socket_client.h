// The client end of a local (AF_UNIX) stream socket, without Qt: how a tool
// hands one line to a running Tidewing (the single-instance requests).
#pragma once

#include <string>

namespace tw {

// Connects to `socket_path` (trying again while the listener is still
// starting), writes `line` whole and closes. False when no connection was
// made, or the line could not be written, within `timeout_ms`.
bool SendLocalSocketLine(const std::string& socket_path, const std::string& line, int timeout_ms);

}  // namespace tw
