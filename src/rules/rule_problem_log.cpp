/*
 * Sends a rule problem either to a box at once or to a log that holds each line once. Sink wraps
 * Note as a callback and drops the warning flag; Note formats the line, checks it against noted_,
 * and passes a new one on to lines_, the task log and, if the option is on, the error log.
 */
#include "rules/rule_problem_log.h"

#include "app/locations.h"
#include "app/log_file.h"
#include "app/options.h"
#include "app/user_prompt.h"

namespace tw {

void AskAboutRuleProblem(bool is_warning, const std::string& caption, const std::string& text) {
  if (is_warning)
    CurrentPrompt().Warn(caption, text);
  else
    CurrentPrompt().Inform(caption, text);
}

std::string RuleProblemLine(const std::string& caption, const std::string& text) {
  std::string line = caption + ": ";
  for (char c : text) {
    // Dropping '\r' makes a "\r\n" break one blank, not two.
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  return line;
}

RuleProblemLog::RuleProblemLog(std::function<void(const std::string& line)> task_log)
    : task_log_(std::move(task_log)) {}

RuleProblemSink RuleProblemLog::Sink() {
  return [this](bool, const std::string& caption, const std::string& text) { Note(caption, text); };
}

void RuleProblemLog::Note(const std::string& caption, const std::string& text) {
  std::string line = RuleProblemLine(caption, text);
  // The text names the rule's mailbox: one line per broken rule, however
  // many messages meet it.
  if (!noted_.insert(line).second) return;
  lines_.push_back(line);
  // The callback is empty by default, and calling an empty std::function throws.
  if (task_log_) task_log_(line);
  if (OptionsFile().ReadBool("Logging", "LogErrors", false)) AppendToLog(AppLocations().errors_log, {line});
}

}  // namespace tw
