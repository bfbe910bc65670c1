#include "tasks/get_mail_attachments.h"

#include <algorithm>

#include "app/error_report.h"
#include "mime/mime_error.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"

namespace tw {
namespace {

// Above this many new files, one sync of their file system costs less than
// an fsync each (every fsync waits for its own journal commit).
constexpr size_t kFilesSyncedOneByOne = 16;

// Writes the file without fsync (SyncSavedAttachments does that later). The
// path is new, so nothing is replaced half-way.
void WriteAttachment(const TAttachedFile& item, const std::string& path) {
  if (!item.Data) throw MimeError(kInvalidOp);
  FileHandle file;
  bool written = file.Open(path, FileHandle::Mode::kCreate) && file.Write(item.Data->data(), item.Data->size());
  if (!file.Close() || !written) throw MimeError("Cannot create file \"" + path + "\". " + LastSystemError());
}

}  // namespace

std::string FreeAttachmentPath(const std::string& folder, const std::string& name, int& number) {
  std::string path = folder + name;
  if (number == 0 && !FileExists(path)) return path;
  size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  for (number = std::max(number, 1);; ++number) {
    path = folder + stem + " (" + std::to_string(number) + ")" + extension;
    if (!FileExists(path)) return path;
  }
}

std::string UniqueAttachmentPath(const std::string& folder, const std::string& name) {
  int number = 0;
  return FreeAttachmentPath(folder, name, number);
}

void AttachmentSaver::SaveAttachments(const TPimMsg& parsed, cTW3Message& record) {
  for (int i = 0; i < parsed.AttachedFiles.Count(); ++i) {
    // Probing goes on from the number this saver last gave the name: thousands
    // of "report.pdf" in one import would otherwise probe every taken name again.
    int& number = last_numbers_[parsed.AttachedFiles[i].FileName];
    std::string path = FreeAttachmentPath(folder_, parsed.AttachedFiles[i].FileName, number);
    try {
      WriteAttachment(parsed.AttachedFiles[i], path);
    } catch (const std::exception& error) {
      RemoveFile(path);
      ReportError(QuoteForReport(error.what()) + " has occured while saving an attachment to " + path);
      return;
    }
    unsynced_.push_back(path);
    record.Attachments.push_back(path);
  }
}

bool AttachmentSaver::SyncSavedAttachments() {
  if (unsynced_.empty()) return true;
  bool synced = true;
  if (unsynced_.size() > kFilesSyncedOneByOne) {
    // Covers the files and the folder entries that name them.
    synced = SyncFileSystemOf(folder_);
  } else {
    for (const std::string& path : unsynced_) synced = FsyncFile(path) && synced;
    synced = FsyncDirectory(folder_) && synced;
  }
  unsynced_.clear();
  return synced;
}

}  // namespace tw
