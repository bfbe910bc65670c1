// "Save message as...": the file name proposed for a message and the text
// file written for it (the raw headers, an empty line and the body, every
// line ended by CR LF).
#pragma once

#include <string>
#include <vector>

#include "store/data_main.h"

namespace tw {

// The subject with every character a file name may not hold on the desktops
// users share files with (\ / : * ? " < > |) taken out; it may come out empty.
std::string ProposedFileName(const std::string& subject);

// The summary lines as one text, each followed by CR LF.
std::string SavedMessageText(const std::vector<std::string>& summary_lines);

// Writes the message at `key` to `path` as text. A message that cannot be
// read writes nothing (its summary reports why); a file that cannot be written
// is reported and left as it was. False after either report.
bool SaveMessageAsText(TDataMain& data, TQDB& mailbox, const std::string& key, const std::string& path);

}  // namespace tw
