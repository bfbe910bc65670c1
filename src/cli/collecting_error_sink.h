// The error sink of commands whose core operations report through
// ReportError: it collects the reports while the command runs, so that the
// first one can end the command as its one-line error. Installed for as long
// as it lives.
#pragma once

#include <string>
#include <vector>

#include "app/error_report.h"
#include "cli/cli_command.h"

namespace tw::cli {

class CollectingErrorSink : public ErrorSink {
 public:
  CollectingErrorSink() { InstallErrorSink(this); }
  ~CollectingErrorSink() override { InstallErrorSink(nullptr); }
  void ShowError(const std::string& text) override { errors.push_back(OneLine(text)); }
  void ThrowIfAny() const {
    if (!errors.empty()) throw CliError{errors.front(), 1};
  }
  // A report's line breaks as blanks: each report is one line of output.
  static std::string OneLine(std::string text) {
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    return text;
  }
  std::vector<std::string> errors;  // each on one line
};

}  // namespace tw::cli
