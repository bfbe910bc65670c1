#include "transport/multiline_reply.h"

#include <algorithm>

#include "mime/raw_mail.h"
#include "mime/text_helpers.h"

namespace tw {

size_t FindReplyTerminator(std::string_view previous_tail, std::string_view piece) {
  if (previous_tail.size() > 4) previous_tail.remove_prefix(previous_tail.size() - 4);
  std::string window(previous_tail);
  window.append(piece);
  size_t earliest_end = std::string_view::npos;
  for (std::string_view terminator : {std::string_view("\n.\r\n"), std::string_view("\n.\n")}) {
    // A terminator wholly inside the tail was seen with the previous piece.
    for (size_t at = window.find(terminator); at != std::string::npos; at = window.find(terminator, at + 1)) {
      size_t end = at + terminator.size() - previous_tail.size();
      if (at + terminator.size() <= previous_tail.size()) continue;
      earliest_end = std::min(earliest_end, end);
      break;
    }
  }
  return earliest_end;
}

std::vector<std::string> MessageLinesOfReply(std::string_view reply) {
  std::vector<std::string> lines = SplitWithinLineBudget(reply);
  if (!lines.empty()) lines.erase(lines.begin());
  if (!lines.empty() && lines.back() == ".") lines.pop_back();
  for (std::string& line : lines) {
    if (line.size() > 1 && line[0] == '.') line.erase(0, 1);
  }
  return lines;
}

int64_t RoundedPercent(uint64_t part, uint64_t whole) {
  whole = std::max<uint64_t>(whole, 1);
  uint64_t scaled = part * 100;
  uint64_t quotient = scaled / whole, remainder = scaled % whole;
  if (remainder * 2 > whole || (remainder * 2 == whole && quotient % 2 == 1)) ++quotient;
  return static_cast<int64_t>(quotient);
}

}  // namespace tw
