/*
 * Checks the shape of SMTP reply lines and gathers mechanism names from EHLO extension lines.
 */
#include "transport/smtp_reply.h"

#include "mime/text_helpers.h"
#include "transport/command_text.h"

namespace tw {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsSmtpReplyLine(const std::string& line) {
  // The length test comes first, so the three indexes exist.
  if (line.size() < 3 || line[0] < '2' || line[0] > '5' || !IsDigit(line[1]) || !IsDigit(line[2])) return false;
  return line.size() == 3 || line[3] == ' ' || line[3] == '-';
}

std::vector<std::string> SaslMechanismsOfExtensions(const std::vector<std::string>& extensions) {
  std::vector<std::string> offered;
  for (const std::string& extension : extensions) {
    std::vector<std::string> words = SplitAtBlanks(UpperCase(extension));
    // "AUTH=PLAIN LOGIN" keeps "PLAIN" as its first word; "AUTH PLAIN" drops "AUTH". Names listed
    // in both forms appear twice.
    if (!words.empty() && words[0].rfind("AUTH=", 0) == 0) words[0] = words[0].substr(5);
    else if (!words.empty() && words[0] == "AUTH") words.erase(words.begin());
    else continue;
    offered.insert(offered.end(), words.begin(), words.end());
  }
  return offered;
}

}  // namespace tw
