// The three log files (Errors.log, POP3.log, SMTP.log) share one append
// routine: a block of a line of asterisks, a "DATE: " line and the given
// lines. A file past 102400 bytes is emptied before the next block.
#pragma once

#include <string>
#include <vector>

namespace tw {

inline constexpr long kLogSizeLimit = 102400;

// Appends one block; on failure reports it through ReportError.
bool AppendToLog(const std::string& path, const std::vector<std::string>& lines);

}  // namespace tw
