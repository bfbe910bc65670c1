// Error reporting. Every user-level operation catches its failures and calls
// ReportError with its own wording; the error window is an ErrorSink that the
// ui installs (tests and the command-line tool install their own). After the
// window closes, the text is appended to Errors.log when [Logging] LogErrors
// is on.
#pragma once

#include <exception>
#include <string>

namespace tw {

class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  // Shows the text and returns when the user has closed it.
  virtual void ShowError(const std::string& text) = 0;
};

// Installs the sink (not owned); nullptr restores the default, which writes to
// standard error.
void InstallErrorSink(ErrorSink* sink);

// Shows `text` and logs it; a silent report does nothing at all.
void ReportError(const std::string& text, bool silent = false);

// The error's own text in single quotes, inner single quotes doubled.
std::string QuoteForReport(const std::string& text);
// "'<error>' has occured while <activity>" — `activity` carries its own ending.
std::string ErrorWhile(const std::string& error_text, const std::string& activity);
// Text of an exception for reports.
std::string ExceptionText(const std::exception& error);
// The global handler's text for an error nobody caught.
std::string UnhandledErrorText(const std::string& error_text);

}  // namespace tw
