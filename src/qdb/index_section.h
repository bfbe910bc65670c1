// Reading and writing index sections (the working index file): an entry
// count, then per entry a zero-terminated key and three 32-bit integers
// (offset, size, flags). Files hold administrative entries first, then
// ordinary ones, each group last to first; reading reverses the ordinary
// entries into ascending order without sorting them.
#pragma once

#include <functional>
#include <string>

#include "qdb/index_list.h"

namespace tw {

struct IndexProgress {
  std::function<void(int total)> start;
  std::function<void(int item)> step;
};

// Loads `path` into the two (empty) lists. A section that ends early, or an
// entry that cannot be read, raises EQDBFileError "The file %s is not a
// valid QDB file"; a duplicate administrative key raises EQDBIndexError
// after both lists are emptied. Steps are counted from 1.
void LoadIndexSection(const std::string& path, const std::string& display_name, TIndexList& ordinary,
                      TIndexList& administrative, const IndexProgress& progress);

// Writes the section for the two lists through a transient "QDT" file that
// then replaces `path`. One step per ordinary entry, counted from 0.
void WriteIndexSection(const std::string& path, const std::string& display_name, const TIndexList& ordinary,
                       const TIndexList& administrative, const IndexProgress& progress);

}  // namespace tw
