/*
 * Reads a whole file and brings its line ends to CR LF.
 */
#include "compose/text_file_insertion.h"

#include "app/error_report.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"

namespace tw {

std::optional<std::string> TextFileForInsertion(const std::string& path) {
  std::string contents;
  // A folder is ruled out before reading, so the report can give that reason instead of a system
  // error.
  bool read = !DirectoryExists(path) && ReadWholeFile(path, contents);
  if (!read) {
    std::string why = path + ": " + (DirectoryExists(path) ? std::string("it is a folder") : LastSystemError());
    ReportError(kInsertTextFileFailedText + QuoteForReport(why));
    return std::nullopt;
  }
  return JoinLinesWithCrLf(SplitIntoLines(contents));
}

}  // namespace tw
