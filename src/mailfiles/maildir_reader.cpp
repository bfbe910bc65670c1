/*
 * Lists the message files of one Maildir up front, then loads one file per call. Open has to
 * succeed first: it fills `files_` with relative names and read flags, and Next walks that list
 * with `next_`, which also serves as the progress count. A file that cannot be used still makes
 * Next return true, with `problem` set, so false means only that the list is finished.
 */
#include "mailfiles/maildir_reader.h"

#include <algorithm>

#include "mime/raw_mail.h"
#include "platform/file_system.h"

namespace tw {

bool IsMaildir(const std::string& folder) {
  std::string base = WithTrailingSlash(folder);
  return DirectoryExists(base + "cur") || DirectoryExists(base + "new");
}

bool MaildirNameIsSeen(const std::string& file_name) {
  // Searching from the last ":2," keeps letters in the host name out of it: "17.M1.HOST:2,R" is
  // unread although HOST holds an S.
  size_t info = file_name.rfind(":2,");
  return info != std::string::npos && file_name.find('S', info + 3) != std::string::npos;
}

bool MaildirReader::Open(const std::string& folder, std::string& error) {
  folder_ = WithTrailingSlash(folder);
  if (!IsMaildir(folder_)) {
    error = folder + " is not a Maildir: it has no cur/ or new/ folder";
    return false;
  }
  for (const char* sub : {"cur", "new"}) {
    std::vector<std::string> names = ListDirectory(folder_ + sub);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (name.empty() || name[0] == '.') continue;
      std::string relative = std::string(sub) + "/" + name;
      if (DirectoryExists(folder_ + relative)) continue;
      files_.push_back({relative, sub == std::string("cur") && MaildirNameIsSeen(name)});
    }
  }
  return true;
}

bool MaildirReader::Next(SourceMessage& message) {
  if (next_ >= files_.size()) return false;
  // `next_` moves on before the file is touched, so a failing file is neither retried nor able to
  // stall the progress.
  const File& file = files_[next_++];
  message = SourceMessage{};
  message.where = file.relative;
  message.is_read = file.seen;
  std::string contents;
  // The size is tested before reading, so a file known to be too large is not loaded.
  int64_t size = FileSize(folder_ + file.relative);
  if (size > static_cast<int64_t>(kMaxImportedMessageBytes)) {
    message.problem = "the message is larger than " + std::to_string(kMaxImportedMessageBytes >> 20) + " MB";
    return true;
  }
  if (!ReadWholeFile(folder_ + file.relative, contents)) {
    message.problem = "the file could not be read: " + LastSystemError();
    return true;
  }
  try {
    // An exception from the split becomes the problem of this message alone, and the next call
    // carries on with the following file.
    message.lines = SplitWithinLineBudget(contents);
  } catch (const std::exception& error) {
    message.problem = error.what();
  }
  return true;
}

}  // namespace tw
