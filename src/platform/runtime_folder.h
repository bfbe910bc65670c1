// The user's runtime folder, where programs keep their sockets:
// $XDG_RUNTIME_DIR when it is set, else a private folder of our own under the
// temporary folder ("tidewing-runtime-<uid>", mode 0700). A fallback folder
// that is not a real folder, belongs to another user or is open to others is
// refused: a socket there could be planted by someone else.
#pragma once

#include <string>

namespace tw {

// The folder without a trailing '/'; "" (and `error` filled) when none is usable.
std::string UserRuntimeFolder(std::string& error);

// `path` with every symbolic link, "." and ".." resolved; `path` itself when
// it cannot be resolved (it does not exist).
std::string CanonicalPath(const std::string& path);

}  // namespace tw
