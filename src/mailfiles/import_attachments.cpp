#include "mailfiles/import_attachments.h"

#include <stdexcept>

#include "platform/file_system.h"

namespace tw {

std::string ImportAttachments::FreeName(const std::string& name) {
  int& next = next_numbers_[name];
  size_t dot = name.rfind('.');
  std::string stem = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  for (;; ++next) {
    std::string candidate = next == 0 ? name : stem + " (" + std::to_string(next) + ")" + extension;
    if (!FileExists(folder_ + candidate)) {
      ++next;
      return candidate;
    }
  }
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
