#include "rules/matches_criteria.h"

#include "mime/text_helpers.h"

namespace tw {
namespace {

bool ContainsCriteria(const std::string& lowered_criteria, const std::string& lowered_value) {
  return !lowered_criteria.empty() && lowered_value.find(lowered_criteria) != std::string::npos;
}

}  // namespace

bool MatchesCriteria(int criteria_type, const std::string& criteria, const std::string& message_value) {
  const std::string lowered_criteria = LowerCase(criteria);
  const std::string lowered_value = LowerCase(message_value);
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
