#include "mime/temp_file_name.h"

#include "platform/file_system.h"

namespace tw {

std::string MakeTempFileName() {
  // Creating the file reserves a name nobody else holds; the caller gets the
  // name back free to create.
  std::string path = MakeTempFile("pim");
  if (!path.empty()) RemoveFile(path);
  return path;
}

}  // namespace tw
