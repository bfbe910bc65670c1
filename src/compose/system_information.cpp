/*
 * Formats facts about the computer and the program's folders as a fixed list of labelled lines.
 * Formatting is kept apart from gathering: the block and the uptime text depend on their arguments
 * alone, and the last function feeds them the current values.
 */
#include "compose/system_information.h"

#include <cmath>
#include <cstdio>

#include "app/locations.h"
#include "mime/text_helpers.h"

namespace tw {

ProgramFolders CurrentProgramFolders() {
  const Locations& locations = AppLocations();
  return {locations.app_dir, locations.mail_folder, locations.contacts_folder, locations.signatures_folder,
          locations.attachments_folder};
}

std::string UptimeHoursText(double uptime_seconds) {
  // A hundredth of an hour is 36 seconds: 4444200 seconds give 123450, shown as "1,234.50".
  long long hundredths = std::llround(uptime_seconds / 36.0);
  std::string whole = std::to_string(hundredths / 100);
  // Working from the right keeps the positions still to come valid: "1234567" gets commas at 4 and
  // then at 1.
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ",");
  char decimals[4];
  std::snprintf(decimals, sizeof decimals, "%02lld", hundredths % 100);
  return whole + "." + decimals + " hours.";
}

std::string SystemInformationBlock(const SystemFacts& facts, const ProgramFolders& folders) {
  std::string kernel = facts.kernel_name + " " + facts.kernel_release;
  std::vector<std::string> lines = {
      "",
      "Operating system: " + facts.os_name,
      "Kernel:      " + kernel,
      "",
      "Tidewing folder locations:",
      "App folder:\t" + folders.app,
      "Mail:      \t" + folders.mail,
      "Contacts:\t" + folders.contacts,
      "Signatures:\t" + folders.signatures,
      "Attachments:\t" + folders.attachments,
      "",
      "Number of processors: " + std::to_string(facts.processors),
      "Platform: " + facts.kernel_name,
      "Platform version: " + facts.kernel_release + " (" + facts.machine + ")",
      "Additional info: " + facts.kernel_version,
      "Computer uptime: " + UptimeHoursText(facts.uptime_seconds),
      "",
  };
  std::string block = JoinLinesWithCrLf(lines);
  // The join puts CR LF behind the last line too; without that pair the block ends in one empty
  // line, not two.
  return block.substr(0, block.size() - 2);
}

std::string CurrentSystemInformation() { return SystemInformationBlock(ReadSystemFacts(), CurrentProgramFolders()); }

}  // namespace tw
