/*
 * Tests messages for a text, folding the needle once and each haystack as it is searched. Matching
 * reuses member buffers, so one matcher must not serve two threads at once.
 */
#include "search/find_criteria.h"

#include "mime/text_helpers.h"

namespace tw {

namespace {

char LowerAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

MessageMatcher::MessageMatcher(const FindCriteria& criteria)
    : criteria_(criteria), needle_(criteria.case_sensitive ? criteria.text : LowerCase(criteria.text)) {}

bool MessageMatcher::Contains(std::string_view haystack) {
  // An empty needle would be found at position 0 of any text.
  if (needle_.empty()) return false;
  if (criteria_.case_sensitive) return haystack.find(needle_) != std::string_view::npos;
  folded_.assign(haystack);
  for (char& c : folded_) c = LowerAsciiLetter(c);
  return folded_.find(needle_) != std::string::npos;
}

bool MessageMatcher::BodyContains(const std::vector<std::string>& body) {
  // One text, so that a criteria holding a line break finds text across lines.
  joined_.clear();
  for (const std::string& line : body) {
    joined_ += line;
    joined_ += "\r\n";
  }
  // Lines "one" and "two" become "one\r\ntwo\r\n". Contains folds into folded_, never into
  // joined_, which it is reading.
  return Contains(joined_);
}

bool MessageMatcher::Matches(const cTW3Message& message) {
  // Body comes last, so lines are joined only when the other ticked fields missed.
  return (criteria_.subject && Contains(message.Subject)) || (criteria_.author && Contains(message.From)) ||
         (criteria_.body && BodyContains(message.Body));
}

}  // namespace tw
