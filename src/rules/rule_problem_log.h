// Rules that cannot be carried out as written: one that files into a mailbox
// that is gone, one with an action number no editor writes. A command the
// user waits on says so in a box at once. A task never waits on a box: each
// problem is noted once per run, in the task's own log and as one line of the
// error log (Errors.log, when [Logging] LogErrors is on), and the message goes
// where it would go without the rule. User-interface thread.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tw {

// Where the matching functions tell of a rule they could not follow.
using RuleProblemSink = std::function<void(bool is_warning, const std::string& caption, const std::string& text)>;

// Shows the problem in a box through CurrentPrompt().
void AskAboutRuleProblem(bool is_warning, const std::string& caption, const std::string& text);

// The problem as one line: the caption, ": ", and the text with its line
// breaks made blanks.
std::string RuleProblemLine(const std::string& caption, const std::string& text);

class RuleProblemLog {
 public:
  // `task_log` also receives each line noted (the task's own log).
  explicit RuleProblemLog(std::function<void(const std::string& line)> task_log = {});

  // A sink that notes into this log; it must not outlive the log.
  RuleProblemSink Sink();
  // Notes the problem unless this run has noted it already.
  void Note(const std::string& caption, const std::string& text);
  // The lines noted in this run, in order.
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::function<void(const std::string&)> task_log_;
  std::set<std::string> noted_;
  std::vector<std::string> lines_;
};

}  // namespace tw
