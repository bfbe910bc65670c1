// What the find window and tidewing-cli find look for: a text and the fields
// it is looked for in (subject, the whole From value, the body as one text of
// lines each ending CR LF), with or without case. Without case only the
// letters A to Z are folded: stored text is 8-bit in whatever character set
// the message came in, so folding anything else would guess at it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/tw3_message.h"

namespace tw {

struct FindCriteria {
  std::string text;
  bool subject = true;
  bool author = false;
  bool body = false;
  bool case_sensitive = false;

  // A search needs a text and at least one field.
  bool CanSearch() const { return !text.empty() && (subject || author || body); }
};

// Tests messages against one criteria; keeps its buffers between messages,
// since a body search runs it over every stored message.
class MessageMatcher {
 public:
  explicit MessageMatcher(const FindCriteria& criteria);

  const FindCriteria& Criteria() const { return criteria_; }
  // True when the text occurs in any of the ticked fields.
  bool Matches(const cTW3Message& message);
  // True when the text occurs in `haystack` (folded first without case).
  bool Contains(std::string_view haystack);

 private:
  bool BodyContains(const std::vector<std::string>& body);

  FindCriteria criteria_;
  std::string needle_;  // the text, folded when the search ignores case
  std::string folded_;
  std::string joined_;
};

}  // namespace tw
