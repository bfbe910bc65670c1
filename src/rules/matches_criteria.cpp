#include "rules/matches_criteria.h"

#include "mime/text_helpers.h"
#include "platform/text_encoding.h"

namespace tw {
namespace {

bool ContainsCriteria(const std::string& lowered_criteria, const std::string& lowered_value) {
  return !lowered_criteria.empty() && lowered_value.find(lowered_criteria) != std::string::npos;
}

// The text as UTF-8 with A-Z lowered; valid UTF-8, the common case, is
// copied once.
std::string LoweredAsUtf8(const std::string& text) {
  return IsValidUtf8(text) ? LowerCase(text) : LowerCase(Windows1252ToUtf8(text));
}

}  // namespace

bool MatchesCriteria(int criteria_type, const std::string& criteria, const std::string& message_value) {
  // Rules and messages stored by the older program hold Windows-1252 text,
  // what is stored here is UTF-8: both sides are compared as UTF-8, so an older
  // rule asking for "M\xFCller" still finds "Müller" in mail stored today. Valid
  // UTF-8 passes unchanged and the conversion maps byte for byte, so texts
  // of the same encoding compare exactly as their bytes do.
  const std::string lowered_criteria = LoweredAsUtf8(criteria);
  const std::string lowered_value = LoweredAsUtf8(message_value);
  switch (criteria_type) {
    case kCriteriaIs:
      return lowered_value == lowered_criteria;
    case kCriteriaIsNot:
      return lowered_value != lowered_criteria;
    case kCriteriaContains:
      return ContainsCriteria(lowered_criteria, lowered_value);
    case kCriteriaDoesNotContain:
      return !ContainsCriteria(lowered_criteria, lowered_value);
    default:
      return false;
  }
}

}  // namespace tw
