/*
 * Writes an attachment's content to disk and adds attachments by path. Add leaves Data unset, so
 * SaveToFile raises its error on such an item until something fills Data.
 */
#include "mime/attached_files.h"

#include "mime/content_types.h"
#include "mime/mime_error.h"
#include "platform/file_system.h"

namespace tw {

void TAttachedFile::SaveToFile(const std::string& path) const {
  if (!Data) throw MimeError(kInvalidOp);
  if (!WriteFileAtomically(path, *Data))
    throw MimeError("Cannot create file \"" + path + "\". " + LastSystemError());
}

TAttachedFile& TAttachedFiles::Add(const std::string& path) {
  auto item = std::make_unique<TAttachedFile>();
  size_t separator = path.find_last_of("/\\:");
  // A path that ends in a separator gives an empty FileName.
  item->FileName = separator == std::string::npos ? path : path.substr(separator + 1);
  item->FullPath = path;
  item->ContentType = ContentTypeForFile(path);
  items_.push_back(std::move(item));
  return *items_.back();
}

}  // namespace tw
