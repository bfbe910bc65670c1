/*
 * Finds the end of a multi-line reply that arrives in pieces of any size and turns its data into
 * message lines. Add looks for the terminator across the piece border with the help of `tail_`,
 * cuts the bytes into lines and passes each to Keep, which stores it in the caller's vector, in
 * `raw_`, or nowhere. Once the terminator is seen, Add takes back the "." line that Keep stored
 * and accepts no more bytes.
 */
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
      // The end is counted from the start of `piece`: with the tail "ab\r\n" and the piece
      // ".\r\nX", the match is at 3, so the end is 3 + 4 - 4 = 3 and "X" is not part of the reply.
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

size_t MultilineReplyCollector::Add(std::string_view piece) {
  if (finished_) return 0;
  size_t end = FindReplyTerminator(tail_, piece);
  std::string_view used = piece.substr(0, end == std::string_view::npos ? piece.size() : end);
  bytes_ += used.size();
  for (size_t start = 0; start < used.size();) {
    size_t line_end = used.find('\n', start);
    if (line_end == std::string_view::npos) {
      if (!limits_.discard) partial_line_.append(used.substr(start));
      break;
    }
    partial_line_.append(used.substr(start, line_end - start));
    if (!partial_line_.empty() && partial_line_.back() == '\r') partial_line_.pop_back();
    // Undoes dot-stuffing: "..a" becomes ".a". A lone "." is left whole, because the code below
    // removes it as the terminator.
    if (partial_line_.size() > 1 && partial_line_[0] == '.') partial_line_.erase(0, 1);
    Keep(std::move(partial_line_));
    partial_line_.clear();
    start = line_end + 1;
  }
  tail_.append(used);
  if (tail_.size() > 4) tail_.erase(0, tail_.size() - 4);
  if (end != std::string_view::npos) {
    // The terminating "." was kept as the last line, or as the last ".\r\n".
    if (!raw_.empty())
      raw_.resize(raw_.size() - 3);
    else if (!over_budget_ && !limits_.discard && !lines_.empty())
      lines_.pop_back();
    finished_ = true;
  }
  return used.size();
}

void MultilineReplyCollector::Discard() {
  limits_.discard = true;
  std::vector<std::string>().swap(lines_);
  std::string().swap(raw_);
  partial_line_.clear();
}

void MultilineReplyCollector::Keep(std::string line) {
  // Counted even when nothing is kept, so OverLineCap still works for a discarded reply.
  ++line_count_;
  if (limits_.discard) return;
  if (!raw_.empty()) {
    raw_.append(line).append("\r\n");
    return;
  }
  if (over_budget_) return;
  if (limits_.line_budget && !FitsLineBudget(line_count_, bytes_)) {
    over_budget_ = true;
    if (limits_.keep_raw_over_budget) {
      // The lines kept so far move into the text before the current one, so the order holds. From
      // here on a non-empty `raw_` sends every further line there.
      for (const std::string& kept : lines_) raw_.append(kept).append("\r\n");
      raw_.append(line).append("\r\n");
    }
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<std::string>().swap(lines_);
    return;
  }
  lines_.push_back(std::move(line));
}

std::string MultilineReplyCollector::OverLineBudgetText() const { return TooManyLinesText(line_count_, bytes_); }

int64_t RoundedPercent(uint64_t part, uint64_t whole) {
  whole = std::max<uint64_t>(whole, 1);
  uint64_t scaled = part * 100;
  uint64_t quotient = scaled / whole, remainder = scaled % whole;
  // 1 of 8 is 12.5 and gives 12, as 12 is even; 3 of 8 is 37.5 and gives 38, as 37 is odd.
  if (remainder * 2 > whole || (remainder * 2 == whole && quotient % 2 == 1)) ++quotient;
  return static_cast<int64_t>(quotient);
}

}  // namespace tw
