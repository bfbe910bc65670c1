/*
 * Builds the new content of a log in memory, the kept text plus one block, and replaces the file
 * with it in one write. A failed read or write is reported and returns false.
 */
#include "app/log_file.h"

#include "app/error_report.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace tw {

bool AppendToLog(const std::string& path, const std::vector<std::string>& lines) {
  double now = NowAsOleDate();
  std::string text;
  int64_t size = FileSize(path);
  // Measured before the block is added, so a file of exactly 102400 bytes is kept and may grow
  // past the limit. A negative size skips the read and starts from empty text.
  if (size > kLogSizeLimit) {
    text = FormatShortDate(now) + " - Log File Size exceeds - flushed\r\n";
  } else if (size >= 0 && !ReadWholeFile(path, text)) {
    ReportError(ErrorWhile(LastSystemError(), "appending contents to the logfile: " + QuoteForReport(path)));
    return false;
  }
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  text += std::string(35, '*') + "\r\n";
  text += "DATE: " + FormatShortDate(now) + " " + FormatShortTime(now) + "\r\n\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  if (!WriteFileAtomically(path, text)) {
    ReportError(ErrorWhile(LastSystemError(), "appending contents to the logfile: " + QuoteForReport(path)));
    return false;
  }
  return true;
}

}  // namespace tw
