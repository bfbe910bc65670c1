// Facts about the running system for the support text of a message: the
// distribution's name (/etc/os-release PRETTY_NAME), the kernel (uname), the
// processor count and the uptime (/proc/uptime). A fact that cannot be read
// stays empty (or 0).
#pragma once

#include <string>

namespace tw {

struct SystemFacts {
  std::string os_name;         // PRETTY_NAME, e.g. "Debian GNU/Linux 12 (bookworm)"
  std::string kernel_name;     // uname sysname, e.g. "Linux"
  std::string kernel_release;  // uname release
  std::string kernel_version;  // uname version
  std::string machine;         // uname machine, e.g. "x86_64"
  int processors = 0;
  double uptime_seconds = 0;
};

SystemFacts ReadSystemFacts();

// PRETTY_NAME of os-release text (quotes removed), "" when absent.
std::string PrettyNameFromOsRelease(const std::string& os_release_text);
// The first number of /proc/uptime text, 0 when there is none.
double UptimeFromProcText(const std::string& proc_uptime_text);

}  // namespace tw
