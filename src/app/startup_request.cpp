#include "app/startup_request.h"

#include <exception>

#include "app/error_report.h"

namespace tw {
namespace {

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

}  // namespace

void ParseMailTo(const std::string& value, StartupRequest& request) {
  std::string rest = value;
  if (LowerAscii(rest.substr(0, 7)) == "mailto:") rest.erase(0, 7);
  static const std::string kSubjectField = "?subject=";
  size_t at = rest.find(kSubjectField);
  if (at != std::string::npos) {
    request.mail_to = rest.substr(0, at);
    request.subject = rest.substr(at + kSubjectField.size());
  } else {
    request.mail_to = rest;
  }
  request.new_message = true;
}

void ParseCommandLine(const std::vector<std::string>& arguments, StartupRequest& request) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string lowered = LowerAscii(arguments[i]);
    try {
      if (lowered == "-newmail") {
        ++i;
        ParseMailTo(i < arguments.size() ? arguments[i] : std::string(), request);
      } else if (lowered == "-checkmail") {
        request.check_mail = true;
      } else {
        request.new_message = true;
        request.attached_file = arguments[i];
      }
    } catch (const std::exception& error) {
      ReportError(QuoteForReport(error.what()) + " has occured while processing the line " +
                  QuoteForReport(lowered));
      return;
    }
  }
}

}  // namespace tw
