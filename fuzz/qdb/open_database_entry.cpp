#include "open_database_entry.h"

#include <string>

#include "platform/file_system.h"
#include "platform/file_handle.h"
#include "qdb/qdb.h"

namespace tw {

int OpenDatabaseFromBytes(const uint8_t* data, size_t size) {
  // The name needs an extension, or the engine would open NAME.QDB instead.
  const std::string unique = MakeTempFile("fuzzqdb", "");
  if (unique.empty()) return -1;
  const std::string path = unique + ".qdb";
  {
    // A plain write: an fsync per input would slow the fuzzer a hundredfold.
    FileHandle file;
    if (!file.Open(path, FileHandle::Mode::kCreate) || !file.Write(reinterpret_cast<const char*>(data), size)) {
      RemoveFile(path);
      RemoveFile(unique);
      return -1;
    }
  }
  int items = 0;
  try {
    TQDB db;
    db.SetExpandedFileNames(false);
    db.OnDemandPassword = [](TQDB&, std::string& password) { password = "fuzz"; };
    db.SetFileName(path);
    db.SetSaveOnClose(false);
    std::vector<std::string> keys;
    db.GetKeyList(keys);
    for (const std::string& key : keys) {
      if (!db.FindKey(key)) continue;
      std::string body;
      try {
        db.Get(body);
        ++items;
      } catch (const EQDBError&) {
        // a damaged body: the other items must stay readable
      }
    }
    db.Pack();
  } catch (const EQDBError&) {
    items = -1;
  }
  RemoveFile(path);
  RemoveFile(unique);
  return items;
}

}  // namespace tw
