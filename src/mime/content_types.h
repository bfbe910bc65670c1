// The content type of a file, from its extension: the system's MIME type
// database (/etc/mime.types, else shared-mime-info's globs), then a built-in
// table of common types, else "application/octet-stream". The database is
// read once per process; lookups are thread-safe.
#pragma once

#include <map>
#include <string>

namespace tw {

std::string ContentTypeForFile(const std::string& file_name);

// Extension (lower case, without the dot) -> content type. An unreadable
// file gives an empty table.
using ContentTypeTable = std::map<std::string, std::string>;
// A mime.types file: "type ext ext ..." per line, "#" starts a comment.
ContentTypeTable ReadMimeTypesFile(const std::string& path);
// A shared-mime-info globs2 file: "weight:type:*.ext" per line, highest
// weight first; only plain "*.ext" patterns count.
ContentTypeTable ReadGlobs2File(const std::string& path);

}  // namespace tw
