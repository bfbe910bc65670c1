#include "open_database_entry.h"

#include <string>

#include "platform/file_system.h"
#include "qdb/qdb.h"

namespace tw {

int OpenDatabaseFromBytes(const uint8_t* data, size_t size) {
  const std::string path = MakeTempFile("fuzzqdb", "");
  if (path.empty()) return -1;
  WriteFileAtomically(path, std::string(reinterpret_cast<const char*>(data), size));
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
  return items;
}

}  // namespace tw
