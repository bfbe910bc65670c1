#include "tasks/popuidl_file.h"

#include "platform/file_system.h"

namespace tw {

bool LoadUidlFile(const std::string& path, std::vector<std::string>& uidls) {
  if (!FileExists(path)) return true;
  std::string contents;
  if (!ReadWholeFile(path, contents)) return false;
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find_first_of("\r\n", start);
    if (end == std::string::npos) end = contents.size();
    if (end > start) uidls.push_back(contents.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

bool SaveUidlFile(const std::string& path, const std::vector<std::string>& uidls, std::string& error) {
  std::string contents;
  for (const std::string& uidl : uidls) contents += uidl + "\r\n";
  if (WriteFileAtomically(path, contents)) return true;
  error = "Cannot write the file: " + LastSystemError();
  return false;
}

}  // namespace tw
