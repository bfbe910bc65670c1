/*
 * Gathers each fact on its own into one SystemFacts, so a failed read leaves that field at its
 * default.
 */
#include "platform/system_facts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/file_system.h"

namespace tw {

std::string PrettyNameFromOsRelease(const std::string& os_release_text) {
  std::istringstream lines(os_release_text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.starts_with("PRETTY_NAME=")) continue;
    std::string value = line.substr(12);
    // Needing two characters keeps a lone quote from counting as both ends; "Debian" with its
    // quotes has 8, and the middle 6 are kept.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return "";
}

double UptimeFromProcText(const std::string& proc_uptime_text) {
  char* end = nullptr;
  double seconds = std::strtod(proc_uptime_text.c_str(), &end);
  // strtod leaves end at the start when it finds no number; "350.12 1200.50" gives 350.12.
  return end == proc_uptime_text.c_str() || seconds < 0 ? 0 : seconds;
}

SystemFacts ReadSystemFacts() {
  SystemFacts facts;
  std::string text;
  // The second file is read only when the first cannot be, not when the first lacks the name.
  if (ReadWholeFile("/etc/os-release", text) || ReadWholeFile("/usr/lib/os-release", text))
    facts.os_name = PrettyNameFromOsRelease(text);
  if (ReadWholeFile("/proc/uptime", text)) facts.uptime_seconds = UptimeFromProcText(text);
  utsname names{};
  if (uname(&names) == 0) {
    facts.kernel_name = names.sysname;
    facts.kernel_release = names.release;
    facts.kernel_version = names.version;
    facts.machine = names.machine;
  }
  long processors = sysconf(_SC_NPROCESSORS_ONLN);
  facts.processors = processors > 0 ? static_cast<int>(processors) : 0;
  return facts;
}

}  // namespace tw
