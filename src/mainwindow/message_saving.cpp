#include "mainwindow/message_saving.h"

#include <string_view>

#include "app/error_report.h"
#include "mainwindow/message_operations.h"
#include "platform/file_system.h"

namespace tw {

std::string ProposedFileName(const std::string& subject) {
  constexpr std::string_view kForbidden = "\\/:*?\"<>|";
  std::string name;
  for (char c : subject)
    if (kForbidden.find(c) == std::string_view::npos) name += c;
  return name;
}

std::string SavedMessageText(const std::vector<std::string>& summary_lines) {
  std::string text;
  for (const std::string& line : summary_lines) text += line + "\r\n";
  return text;
}

bool SaveMessageAsText(TDataMain& data, TQDB& mailbox, const std::string& key, const std::string& path) {
  std::vector<std::string> lines;
  if (!MessageSummary(data, mailbox, key, true, lines)) return false;
  // Written beside the target and renamed over it, so a failed write never
  // leaves a file the user chose to replace half written.
  if (!WriteFileAtomically(path, SavedMessageText(lines))) {
    ReportError(ErrorWhile(LastSystemError() + " (" + path + ")", "saving message to disk."));
    return false;
  }
  return true;
}

}  // namespace tw
