/*
 * Shows reported errors through one sink and then, if the options ask for it, appends them to the
 * error log. The sink is process-wide state set by InstallErrorSink; without one, the text goes to
 * standard error. The remaining public functions only build wording for callers to pass in.
 */
#include "app/error_report.h"

#include <iostream>

#include "app/locations.h"
#include "app/log_file.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

class ConsoleErrorSink : public ErrorSink {
 public:
  void ShowError(const std::string& text) override { std::cerr << "Tidewing - Error: " << text << "\n"; }
};

ErrorSink* installed_sink = nullptr;
// Cuts the repetition when Errors.log itself cannot be written.
bool reporting_log_failure = false;

// Keeps what follows the last newline: "a\n" gives "a" and "", and empty text gives one empty
// line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

// Only the pointer is kept, so the sink must live until another one or nullptr is installed.
void InstallErrorSink(ErrorSink* sink) { installed_sink = sink; }

void ReportError(const std::string& text, bool silent) {
  if (silent) return;
  static ConsoleErrorSink console;
  (installed_sink ? installed_sink : &console)->ShowError(text);
  // A report raised from inside AppendToLog is still shown, but returns here before it can log
  // again.
  if (reporting_log_failure) return;
  if (!IniFile(AppLocations().options_file).ReadBool("Logging", "LogErrors", false)) return;
  reporting_log_failure = true;
  AppendToLog(AppLocations().errors_log, SplitLines(text));
  reporting_log_failure = false;
}

std::string QuoteForReport(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

std::string ErrorWhile(const std::string& error_text, const std::string& activity) {
  return QuoteForReport(error_text) + " has occured while " + activity;
}

std::string ExceptionText(const std::exception& error) { return error.what(); }

std::string UnhandledErrorText(const std::string& error_text) {
  return "The following unhandled exception has happened: " + QuoteForReport(error_text);
}

}  // namespace tw
