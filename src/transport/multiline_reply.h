// The data of a POP3 multi-line reply (RETR, TOP, UIDL): finding its end as
// pieces arrive, turning the bytes into the message's lines, and the
// progress figure of a retrieve.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Where the terminating "." line ends in `piece`, looking at `previous_tail`
// (the last bytes of what came before, at most 4 are used) followed by the
// piece; std::string_view::npos when the piece does not end the reply. A lone
// LF is accepted in place of CR LF.
size_t FindReplyTerminator(std::string_view previous_tail, std::string_view piece);

// The message lines of a complete multi-line reply: the bytes split into
// lines, the status line and the final "." removed, and the dot-stuffing
// undone (a line longer than one character loses a leading "."). A reply
// over the line budget (mime/raw_mail.h) raises MimeError instead.
std::vector<std::string> MessageLinesOfReply(std::string_view reply);

// Turns the data of a multi-line reply (what follows its status line) into
// lines as pieces arrive, so the data is held once, as lines, and never as
// one long text besides. Lines lose their CR LF (or lone LF) and the
// dot-stuffing; the terminating "." line is not kept.
//
// The line budget (mime/raw_mail.h) is kept as the data arrives: once the
// lines so far are over it for the bytes so far, they are let go and no more
// are kept (OverLineBudget), but the reply is still read to its end so the
// session stays in step. Judged on the data so far, a reply whose first
// part alone breaks the budget is refused even if longer lines follow.
class MultilineReplyCollector {
 public:
  explicit MultilineReplyCollector(std::vector<std::string>& lines) : lines_(lines) {}
  // Takes the next piece; returns how many of its bytes belong to the reply:
  // all of them until the piece that holds the terminating line.
  size_t Add(std::string_view piece);
  bool Finished() const { return finished_; }
  // True once the lines broke the budget; the lines are then empty.
  bool OverLineBudget() const { return over_budget_; }
  // The refusal of a reply over the budget, with its lines and bytes so far.
  std::string OverLineBudgetText() const;

 private:
  void Keep(std::string line);

  std::vector<std::string>& lines_;
  std::string partial_line_;
  size_t bytes_ = 0;
  size_t line_count_ = 0;
  bool over_budget_ = false;
  std::string tail_ = "\r\n";  // the status line ended just before the data
  bool finished_ = false;
};

// part * 100 / whole rounded to the nearest integer, halves to the even
// neighbour; a whole of 0 counts as 1.
int64_t RoundedPercent(uint64_t part, uint64_t whole);

}  // namespace tw
