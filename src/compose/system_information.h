// "Insert System Info": a block of text describing this computer and where
// Tidewing keeps its files, added at the end of the body for a support
// request. On Linux the operating system lines come from /etc/os-release and
// uname, the uptime from /proc/uptime.
#pragma once

#include <string>

#include "platform/system_facts.h"

namespace tw {

struct ProgramFolders {
  std::string app, mail, contacts, signatures, attachments;
};

// The folders of the locations in use.
ProgramFolders CurrentProgramFolders();

// The block, lines joined by CR LF, starting and ending with an empty line.
std::string SystemInformationBlock(const SystemFacts& facts, const ProgramFolders& folders);

// "1,234.50 hours.": hours with thousands separators and two decimals.
std::string UptimeHoursText(double uptime_seconds);

// The block for this computer now.
std::string CurrentSystemInformation();

}  // namespace tw
