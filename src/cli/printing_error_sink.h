// The error sink of the tool's network commands: each report becomes one
// "tidewing-cli: ..." line on standard error and counts as an error of the
// run. Installed for as long as it lives.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/error_report.h"

namespace tw::cli {

class PrintingErrorSink : public ErrorSink {
 public:
  explicit PrintingErrorSink(std::ostream& err) : err_(err) { InstallErrorSink(this); }
  ~PrintingErrorSink() override { InstallErrorSink(nullptr); }
  void ShowError(const std::string& text) override {
    std::string line = text;
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    err_ << "tidewing-cli: " << line << "\n";
    reports.push_back(line);
  }
  std::vector<std::string> reports;

 private:
  std::ostream& err_;
};

}  // namespace tw::cli
