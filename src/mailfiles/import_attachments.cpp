#include "mailfiles/import_attachments.h"

#include <stdexcept>

#include "platform/file_system.h"

namespace tw {

std::string ImportAttachments::FreeName(const std::string& name) {
  int& number = next_numbers_[name];
  std::string path = FreeAttachmentPath(folder_, name, number);
  // Not written yet: the next file of that name must not be given it too.
  ++number;
  return FileNameOf(path);
}

void ImportAttachments::Save(TPimMsg& parsed, const std::string& mailbox_path, cTW3Message& record) {
  std::vector<std::string> names;
  for (int i = 0; i < parsed.AttachedFiles.Count(); ++i) names.push_back(FreeName(parsed.AttachedFiles[i].FileName));
  if (names.empty()) return;
  if (!journal_.Note(mailbox_path, names))
    throw std::runtime_error("the attachment journal in " + folder_ + " could not be written: " + LastSystemError());
  // Free names: the saver keeps each as it is.
  for (int i = 0; i < parsed.AttachedFiles.Count(); ++i) parsed.AttachedFiles[i].FileName = names[static_cast<size_t>(i)];
  saver_.SaveAttachments(parsed, record);
}

}  // namespace tw
