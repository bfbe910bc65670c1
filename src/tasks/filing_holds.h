// The mailboxes one run of filing keeps open (a send task, or the completion
// of filings a crash interrupted) and how they are written back at its end:
// every mailbox messages were filed into before any mailbox they left, so
// that on disk a message is always in one of them. A mailbox only this run
// holds is written once, as it is let go; one that others hold too is
// written while they keep it. A mailbox that most messages left (Unsent
// after a large sending) is packed first, so that its write costs what it
// still holds and its file lets go of the bytes of the messages that left.
// User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/data_main.h"
#include "store/tw3_message.h"
#include "rules/rule_problem_log.h"

namespace tw {

class FilingHolds {
 public:
  FilingHolds(TDataMain& data_main, std::string owner_tag) : data_(data_main), owner_tag_(std::move(owner_tag)) {}
  // Writes and lets go of whatever is still held.
  ~FilingHolds();
  FilingHolds(const FilingHolds&) = delete;
  FilingHolds& operator=(const FilingHolds&) = delete;

  // Keeps the mailbox at `path` open until the end; nullptr when it cannot
  // be opened (tried once).
  TQDB* Hold(const std::string& path);
  // A message left `source` for one or more of `destinations`. Whoever
  // writes `source` before this run ends writes the destinations first.
  void Filed(const std::string& source, const std::vector<std::string>& destinations);
  // Files a sent message by the outgoing rules (ProcessMessagesAfterSend),
  // holding its mailbox and Sent Items; true when the filing succeeded.
  bool FileAfterSend(const cTW3Message& message, const std::string& source, const std::string& key);
  // Where FileAfterSend tells of a rule it cannot follow; a box by default.
  void SetRuleProblems(RuleProblemSink problems) { rule_problems_ = std::move(problems); }
  // Writes every mailbox messages were filed into; true when all were.
  // Those that failed are tried again by the next call.
  bool WriteDestinations();
  // Writes the mailboxes messages left and lets every mailbox go; true when
  // all were written. Does nothing (false) while a destination is unwritten.
  bool WriteSourcesAndRelease();

 private:
  struct Held {
    std::string path;
    TQDB* database = nullptr;
    bool failed = false;  // could not be opened
  };
  // Unused bytes from which a mailbox is packed, when they are more than
  // half of its data.
  static constexpr int64_t kPackAtUnusedBytes = 64 * 1024;

  // The hold of `path`, its database cleared when it was closed under it.
  Held* Find(const std::string& path);
  // Writes the mailbox at `path`, letting it go when only this run holds it.
  bool Write(const std::string& path);
  void PackIfMostlyUnused(const std::string& path);
  void Release();

  TDataMain& data_;
  std::string owner_tag_;
  RuleProblemSink rule_problems_ = AskAboutRuleProblem;
  std::vector<Held> held_;
  // Changed by filings and not yet written.
  std::vector<std::string> unwritten_destinations_;
  std::vector<std::string> unwritten_sources_;
};

}  // namespace tw
