// A fresh, unused path in the temporary folder for scratch files of the mail
// components.
#pragma once

#include <string>

namespace tw {

// A unique path whose name begins with "pim"; the file does not exist.
std::string MakeTempFileName();

}  // namespace tw
