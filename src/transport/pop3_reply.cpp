/*
 * Turns reply text already received into values, with no I/O of its own. UIDL lines pass through
 * ParseUidlLine into ReadUidlList, whose entries UidlsByNumber can then index by message number.
 */
#include "transport/pop3_reply.h"

#include "mime/text_helpers.h"
#include "platform/ini_file.h"
#include "transport/command_text.h"

namespace tw {
namespace {

std::string WithoutLineEnd(const std::string& line) {
  size_t size = line.size();
  if (size > 0 && line[size - 1] == '\n') --size;
  if (size > 0 && line[size - 1] == '\r') --size;
  return line.substr(0, size);
}

}  // namespace

Pop3StatusLine ReadPop3StatusLine(const std::string& line, bool challenge_allowed) {
  const std::string status_line = WithoutLineEnd(line);
  Pop3StatusLine read;
  // "+OK" matches neither form, so a success reply during an exchange falls through to the
  // ordinary split.
  if (challenge_allowed && (status_line == "+" || status_line.starts_with("+ "))) {
    read.kind = Pop3StatusLine::Kind::kChallenge;
    read.status = "+";
    read.text = Trim(std::string_view(status_line).substr(1));
    return read;
  }
  // The status is cut at four characters and trimmed: "+OK 3 messages" gives "+OK" and "3
  // messages", while "+OKAY" gives "+OKA" and stays kNotProtocol.
  read.status = Trim(std::string_view(status_line).substr(0, 4));
  read.text = status_line.size() > 4 ? Trim(std::string_view(status_line).substr(4)) : "";
  if (read.status == "+OK") read.kind = Pop3StatusLine::Kind::kOk;
  else if (read.status == "-ERR") read.kind = Pop3StatusLine::Kind::kError;
  return read;
}

bool ParseUidlLine(const std::string& line, Pop3Uidl& entry) {
  size_t blank = line.find(' ');
  int number = 0;
  // Message numbers start at 1; a negative one must be turned away before the cast below makes it
  // a huge unsigned value.
  if (blank == std::string::npos || !ParseDecimalInteger(line.substr(0, blank), number) || number < 1) return false;
  entry.number = static_cast<uint32_t>(number);
  entry.uidl = Trim(std::string_view(line).substr(blank + 1));
  return !entry.uidl.empty();
}

bool ReadUidlList(const std::vector<std::string>& lines, size_t max_number, std::vector<Pop3Uidl>& list) {
  list.clear();
  list.reserve(lines.size());
  for (const std::string& line : lines) {
    Pop3Uidl entry;
    if (!ParseUidlLine(line, entry) || entry.number > max_number) return false;
    list.push_back(std::move(entry));
  }
  return true;
}

std::vector<std::string> UidlsByNumber(std::vector<Pop3Uidl> list, uint32_t count) {
  // Slot 0 stays empty so that a message number is its own index: a count of 3 makes four slots.
  std::vector<std::string> by_number(size_t{count} + 1);
  for (Pop3Uidl& entry : list) {
    if (entry.number >= by_number.size()) by_number.resize(size_t{entry.number} + 1);
    by_number[entry.number] = std::move(entry.uidl);
  }
  return by_number;
}

std::vector<std::string> SaslMechanismsOfCapabilities(const std::vector<std::string>& capabilities) {
  for (const std::string& capability : capabilities) {
    std::vector<std::string> words = SplitAtBlanks(UpperCase(capability));
    // The first SASL line decides, even when it names no mechanism.
    if (!words.empty() && words[0] == "SASL") return {words.begin() + 1, words.end()};
  }
  return {};
}

}  // namespace tw
