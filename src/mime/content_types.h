// The content type of a file, from its extension: the system's MIME type
// database (/etc/mime.types, else shared-mime-info's globs), then a built-in
// table of common types, else "application/octet-stream". The database is
// read once per process; lookups are thread-safe.
#pragma once

#include <string>

namespace tw {

std::string ContentTypeForFile(const std::string& file_name);

}  // namespace tw
