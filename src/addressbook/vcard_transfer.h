// Importing a vCard file into a contact group and exporting a group as one:
// the command-line tool's "contacts import" and "contacts export" and the
// address book window's "Import vCard..." and "Export vCard...". An import
// never overwrites: a contact whose full name is taken in the group (or by
// an earlier card of the same file) is stored as "name (2)", "name (3)"...,
// and reported so.
#pragma once

#include <string>
#include <vector>

namespace tw {

struct ImportedContact {
  std::string name;       // as the card gives it (repaired)
  std::string stored_as;  // the section it went to
  bool Renamed() const { return name != stored_as; }
};

struct VCardImportResult {
  bool ok = false;
  std::string error;  // when not ok: one line naming the file or group
  std::vector<ImportedContact> contacts;
  int skipped_cards = 0;
};

// Reads the file and adds every card to the group's file in one write.
// Nothing is written when the file cannot be read, holds no card, or the
// group does not exist.
VCardImportResult ImportVCardFile(const std::string& path, const std::string& group);

struct VCardExportResult {
  bool ok = false;
  std::string error;
  int count = 0;
};

// Writes every contact of the group, in file order, to `path` (atomically).
VCardExportResult ExportVCardFile(const std::string& group, const std::string& path);

}  // namespace tw
