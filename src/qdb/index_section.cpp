/*
 * Reads and writes the key index section: an entry count, then key, offset, size and flags for
 * each entry. Loading puts each entry into the ordinary or the administrative list by its flags;
 * writing sends the administrative entries out first. Both lists are written from last to first,
 * and loading depends on that order to rebuild the sorted ordinary list with one reversal.
 */
#include "qdb/index_section.h"

#include "qdb/bf_stream.h"
#include "qdb/qdb_errors.h"

namespace tw {
namespace {

[[noreturn]] void ThrowNotValid(const std::string& display_name) {
  throw EQDBFileError(QdbMessage(qdb_messages::kNotValidFile, display_name));
}

bool ReadEntry(TBFStream& stream, std::string& key, TIndex& record) {
  int32_t flags = 0;
  if (!stream.ReadKey(key) || !stream.ReadInteger(record.Offset) || !stream.ReadInteger(record.Size) ||
      !stream.ReadInteger(flags))
    return false;
  record.Flags = static_cast<uint32_t>(flags);
  return true;
}

// A failed add empties both lists before raising, so the caller is not left holding part of an
// index.
void AddAdministrative(TIndexList& ordinary, TIndexList& administrative, const std::string& key,
                       const TIndex& record, const std::string& display_name) {
  try {
    administrative.AddIndex(key, record);
  } catch (const EQDBListError&) {
    ordinary.EmptyAndClear();
    administrative.EmptyAndClear();
    throw EQDBIndexError(QdbMessage(qdb_messages::kNoMemoryForIndex, display_name));
  }
}

void WriteEntries(TBFStream& stream, const TIndexList& list, const std::function<void(int)>& step) {
  int written = 0;
  for (int position = list.Count() - 1; position >= 0; --position) {
    // `written` counts from 0 here, whereas loading reports its entries from 1.
    if (step) step(written++);
    const TIndex& record = *list.Index(position);
    stream.WriteKey(list.Keys(position));
    stream.WriteInteger(record.Offset);
    stream.WriteInteger(record.Size);
    stream.WriteInteger(static_cast<int32_t>(record.Flags));
  }
}

}  // namespace

void LoadIndexSection(const std::string& path, const std::string& display_name, TIndexList& ordinary,
                      TIndexList& administrative, const IndexProgress& progress) {
  TBFStream stream(path, TBFStream::Mode::kOpenReadWrite, -1, display_name);
  int32_t count = 0;
  if (!stream.ReadInteger(count) || count < 0) ThrowNotValid(display_name);
  if (progress.start) progress.start(count);
  // Ordinary entries arrive in descending key order, so they are added with sorting off and turned
  // round at the end: C, B, A becomes A, B, C.
  ordinary.SetSorted(false);
  std::string key;
  for (int32_t entry = 1; entry <= count; ++entry) {
    if (progress.step) progress.step(entry);
    TIndex record;
    if (!ReadEntry(stream, key, record)) ThrowNotValid(display_name);
    if (record.IsAdministrative()) {
      AddAdministrative(ordinary, administrative, key, record, display_name);
      continue;
    }
    try {
      ordinary.AddIndex(key, record);
    } catch (const EQDBListError&) {
      throw EQDBIndexError(QdbMessage(qdb_messages::kNotValidFile, display_name));
    }
  }
  ordinary.ReverseToSorted();
}

void WriteIndexSection(const std::string& path, const std::string& display_name, const TIndexList& ordinary,
                       const TIndexList& administrative, const IndexProgress& progress) {
  // Progress covers the ordinary entries alone, while the count written to the section includes
  // both lists.
  if (progress.start) progress.start(ordinary.Count());
  TTempBFStream stream(path, display_name);
  stream.WriteInteger(ordinary.Count() + administrative.Count());
  WriteEntries(stream, administrative, nullptr);
  WriteEntries(stream, ordinary, progress.step);
  stream.Close();
}

}  // namespace tw
