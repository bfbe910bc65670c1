#include "tasks/send_redirect_headers.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "mime/addresses.h"
#include "mime/header_encoding.h"
#include "mime/text_helpers.h"

namespace tw {
namespace {

constexpr std::string_view kResentPrefix = "resent-";

// The field name of a header line in lower case, or "" for a continuation
// line or a line that is not a field.
std::string FieldName(const std::string& line) {
  if (line.empty() || line[0] == ' ' || line[0] == '\t') return "";
  size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return "";
  std::string name = line.substr(0, colon);
  if (name.find_first_of(" \t") != std::string::npos) return "";
  return LowerCase(name);
}

// A CR or LF in a value would start a line of its own in the stored list.
std::string OneLine(std::string value) {
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

bool IsContinuation(const std::string& line) { return !line.empty() && (line[0] == ' ' || line[0] == '\t'); }

// Lines of the leading block: resent fields and their continuation lines.
size_t LeadingBlockSize(const std::vector<std::string>& headers) {
  size_t size = 0;
  while (size < headers.size()) {
    const std::string& line = headers[size];
    if (!(size > 0 && IsContinuation(line)) && !FieldName(line).starts_with(kResentPrefix)) break;
    ++size;
  }
  return size;
}

// The fields the writer writes itself, and Bcc, which no header may show.
bool LeftOutOnTheWire(const std::string& name) {
  static constexpr std::array<std::string_view, 13> kLeftOut = {
      "message-id", "date", "x-priority", "from", "reply-to", "x-mailer", "to", "cc", "bcc", "mime-version",
      "subject", "content-type", "content-transfer-encoding"};
  return std::find(kLeftOut.begin(), kLeftOut.end(), name) != kLeftOut.end();
}

}  // namespace

std::vector<std::string> RedirectHeaderLines(const RedirectBlock& block) {
  std::vector<std::string> lines = {"Resent-Date: " + OneLine(block.date)};
  for (std::string& line : AddressHeader("Resent-From", OneLine(block.from))) lines.push_back(std::move(line));
  for (std::string& line : AddressHeader("Resent-To", OneLine(block.to))) lines.push_back(std::move(line));
  lines.push_back("Resent-Message-ID: " + OneLine(block.message_id));
  return lines;
}

std::string RedirectingAddress(const std::vector<std::string>& headers) {
  size_t block = LeadingBlockSize(headers);
  for (size_t i = 0; i < block; ++i) {
    if (FieldName(headers[i]) != "resent-from") continue;
    std::string value = headers[i].substr(headers[i].find(':') + 1);
    for (size_t j = i + 1; j < block && IsContinuation(headers[j]); ++j) value += headers[j];
    std::vector<std::string> entries = SplitAddressList(value);
    return entries.empty() ? "" : BareAddress(entries.front(), false);
  }
  return "";
}

std::vector<std::string> RedirectedHeaderLines(const std::vector<std::string>& headers) {
  size_t block = LeadingBlockSize(headers);
  std::vector<std::string> lines(headers.begin(), headers.begin() + static_cast<std::ptrdiff_t>(block));
  bool dropping = false;
  for (size_t i = block; i < headers.size(); ++i) {
    const std::string& line = headers[i];
    if (!IsContinuation(line)) dropping = LeftOutOnTheWire(FieldName(line));
    if (!dropping) lines.push_back(line);
  }
  return lines;
}

}  // namespace tw
