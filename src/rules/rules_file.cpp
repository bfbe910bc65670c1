/*
 * Does the part of rules file handling that does not depend on the rule type. SaveRuleFile names
 * sections and quotes texts with the helpers here, then hands all values to ReplaceRuleFile, which
 * removes the file or swaps in a complete new one.
 */
#include "rules/rules_file.h"

#include "app/error_report.h"
#include "platform/file_system.h"

namespace tw {
namespace {

bool IsTrimmedByReader(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string RuleSectionName(size_t index) { return "Rule #" + std::to_string(index + 1); }

int RuleNumber(const IniSectionValues& section, const char* key, int default_number) {
  int number = 0;
  return ParseDecimalInteger(section.Value(key, ""), number) ? number : default_number;
}

std::string RuleTextForFile(const std::string& text) {
  // front() and back() below must not be called on an empty string.
  if (text.empty()) return text;
  bool blank_at_end = IsTrimmedByReader(text.front()) || IsTrimmedByReader(text.back());
  // A lone quote is both first and last character, so the size test keeps it from counting as a
  // pair.
  bool in_quotes = text.size() >= 2 && text.front() == '"' && text.back() == '"';
  return blank_at_end || in_quotes ? "\"" + text + "\"" : text;
}

bool ReplaceRuleFile(const std::string& path, const std::vector<IniValue>& values) {
  if (values.empty()) {
    if (!FileExists(path) || RemoveFile(path)) return true;
    ReportError(QuoteForReport(path) + " could not be removed.");
    return false;
  }
  // The new file is complete before it takes the old one's place.
  std::string temp = MakeTempFile(FileNameOf(path) + ".", DirectoryOf(path));
  // Each step runs only if the one before succeeded, so the old file is replaced only by a fully
  // written one.
  bool written = !temp.empty() && IniFile(temp).WriteValues(values) && MoveFileReplacing(temp, path);
  if (written) return true;
  if (!temp.empty()) RemoveFile(temp);
  ReportError(QuoteForReport(path) + " could not be written.");
  return false;
}

}  // namespace tw
