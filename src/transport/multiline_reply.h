// The data of a POP3 multi-line reply (RETR, TOP, UIDL): finding its end as
// pieces arrive, turning the bytes into the message's lines, and the
// progress figure of a retrieve.
#pragma once

#include <cstdint>
#include <cstddef>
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
// lines so far are over it for the bytes so far, they are let go
// (OverLineBudget). With KeepRawOverBudget they become one text instead
// (RawText: each line followed by CR LF), which costs no more than the bytes
// themselves, so a message of a million empty lines is still kept whole;
// otherwise no more is kept. Either way the reply is read to its end so the
// session stays in step. Past `max_lines` lines the reply is over its cap
// (OverLineCap): a list that long is no honest answer to its command.
class MultilineReplyCollector {
 public:
  struct Limits {
    size_t max_lines = SIZE_MAX;
    bool keep_raw_over_budget = false;
    bool discard = false;  // keep nothing: a reply read only to stay in step
    // Lists with a line cap of their own (UIDL, CAPA) hold short lines by
    // nature and are not held to the message line budget.
    bool line_budget = true;
  };
  explicit MultilineReplyCollector(std::vector<std::string>& lines) : lines_(lines) {}
  MultilineReplyCollector(std::vector<std::string>& lines, Limits limits) : lines_(lines), limits_(limits) {}
  // Takes the next piece; returns how many of its bytes belong to the reply:
  // all of them until the piece that holds the terminating line.
  size_t Add(std::string_view piece);
  bool Finished() const { return finished_; }
  // True once the lines broke the budget; the lines are then empty.
  bool OverLineBudget() const { return over_budget_; }
  bool OverLineCap() const { return line_count_ > limits_.max_lines; }
  // The whole data as text once over the budget with KeepRawOverBudget.
  std::string& RawText() { return raw_; }
  // Stops keeping anything (the rest is read only to stay in step).
  void Discard();
  // The refusal of a reply over the budget, with its lines and bytes so far.
  std::string OverLineBudgetText() const;
  size_t LineCount() const { return line_count_; }

 private:
  void Keep(std::string line);

  std::vector<std::string>& lines_;
  Limits limits_;
  std::string raw_;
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
