/*
 * Plain string functions that share no state; each returns a new value and leaves its arguments
 * alone. Quoted pasting chains three steps: split into lines, prefix each line, join again. The
 * introduction comes from one left-to-right scan of the reply format.
 */
#include "compose/quoting.h"

#include <algorithm>
#include <cmath>

#include "mime/text_helpers.h"
#include "platform/clock.h"

namespace tw {

std::string WithSubjectPrefix(const std::string& subject, const std::string& prefix) {
  // substr stops at the subject's end, so a subject shorter than the prefix just compares unequal.
  if (LowerCase(subject.substr(0, prefix.size())) == LowerCase(prefix)) return subject;
  return prefix + subject;
}

std::vector<std::string> IntroductionLines(const std::string& reply_format, const IntroductionValues& values) {
  if (reply_format.empty()) return {kOriginalMessageFromText + values.from};
  struct Token {
    std::string_view name;
    const std::string* value;  // nullptr: a line break
  };
  const Token tokens[] = {{"$FROM", &values.from}, {"$DATE", &values.date}, {"$NL", nullptr}};
  std::vector<std::string> lines(1);
  size_t at = 0;
  while (at < reply_format.size()) {
    const Token* found = nullptr;
    // No token begins another, so at most one matches here and their order does not matter.
    for (const Token& token : tokens)
      if (reply_format.compare(at, token.name.size(), token.name) == 0) found = &token;
    if (!found) {
      lines.back() += reply_format[at++];
      continue;
    }
    if (found->value)
      lines.back() += *found->value;
    else
      lines.emplace_back();
    at += found->name.size();
  }
  return lines;
}

std::string IntroductionDate(double ole_date) {
  // The size of the fraction is the time of day for dates before the epoch too: -1.25 gives 0.25,
  // six in the morning.
  double time_of_day = std::fabs(ole_date - std::trunc(ole_date));
  bool midnight = std::lround(time_of_day * 86400.0) % 86400 == 0;
  if (midnight) return FormatShortDate(ole_date);
  return FormatShortDate(ole_date) + " " + FormatLongTime(ole_date);
}

std::vector<std::string> QuoteLines(const std::vector<std::string>& lines, const std::string& quote) {
  std::vector<std::string> quoted;
  quoted.reserve(lines.size());
  for (const std::string& line : lines) quoted.push_back(quote + line);
  return quoted;
}

std::string QuotedPasteText(std::string_view clipboard_text, const std::string& quote) {
  return JoinLinesWithCrLf(QuoteLines(SplitIntoLines(clipboard_text), quote));
}

std::string InsertAtCaret(const std::string& body, size_t caret, const std::string& text) {
  std::string result = body;
  // std::string::insert throws for a position past the end, so a larger caret is taken as the end.
  result.insert(std::min(caret, body.size()), text);
  return result;
}

}  // namespace tw
