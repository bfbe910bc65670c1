/*
 * Cuts the input into lines, collects the text of each line until one closes the reply, and hands
 * the finished reply to ReadReply under the code of its last line. Lines still waiting when the
 * input ends are dropped unread.
 */
#include "read_smtp_replies_entry.h"

#include <string>
#include <string_view>
#include <vector>

#include "mime/text_helpers.h"
#include "transport/sasl_mechanisms.h"
#include "transport/smtp_reply.h"

namespace tw {
namespace {

// The line feed has to go first, as the carriage return stands before it. At most one of each is
// removed: "a\r\r\n" becomes "a\r".
std::string WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return std::string(line);
}

void ReadReply(const std::string& code, const std::vector<std::string>& lines) {
  if (code == "250" && lines.size() > 1) {
    // The first line is left out because in an EHLO reply it holds the greeting, not an extension.
    std::vector<std::string> extensions(lines.begin() + 1, lines.end());
    std::vector<std::string> offered = SaslMechanismsOfExtensions(extensions);
    ChooseMechanism(AuthSetting::kAuto, offered, true);
    ChooseMechanism(AuthSetting::kAuto, offered, false);
    ChooseOAuthMechanism(offered);
  } else if (code == "334") {
    // back() needs at least one line; the caller adds one before each call, even if it is empty.
    std::string challenge = SaslDecodeBase64(Trim(lines.back()));
    CramMd5Response("user", "password", challenge);
  }
}

}  // namespace

void FuzzReadSmtpReplies(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> reply_lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    std::string line = WithoutLineEnd(text.substr(start, end - start));
    start = end;
    if (!IsSmtpReplyLine(line)) return;
    // Drops the code and its separator: "250-SIZE 1000" is kept as "SIZE 1000", and a bare "250"
    // as an empty line.
    reply_lines.push_back(line.size() > 4 ? line.substr(4) : "");
    if (line.size() >= 4 && line[3] == '-') continue;
    ReadReply(line.substr(0, 3), reply_lines);
    reply_lines.clear();
  }
}

}  // namespace tw
