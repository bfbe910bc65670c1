// The work folder and the fresh home of the import benchmarks: a folder of
// the caller's, or a new one under /tmp that is left for the caller to look
// at and remove; the home in it has a mail and an attachments folder and
// becomes this process's locations.
#pragma once

#include <cstdlib>
#include <string>

#include "app/locations.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace tw::bench {

// `given` (ending in '/') when not empty, else a new /tmp/`name`.XXXXXX/;
// empty when none could be made.
inline std::string BenchWorkFolder(const std::string& given, const std::string& name) {
  if (!given.empty()) return WithTrailingSlash(given);
  std::string pattern = "/tmp/" + name + ".XXXXXX";
  return mkdtemp(pattern.data()) ? WithTrailingSlash(pattern) : "";
}

// `work` + "home/", made and set as the locations in use.
inline std::string MakeBenchHome(const std::string& work) {
  std::string home = work + "home/";
  CreateDirectories(home + "Mail");
  CreateDirectories(home + "Attachments");
  IniFile options(home + "TW35_Options.ini");
  options.WriteString("Locations", "Mail", home + "Mail/");
  options.WriteString("Locations", "Attachments", home + "Attachments/");
  SetAppLocations(LocationsForHome(home));
  return home;
}

}  // namespace tw::bench
