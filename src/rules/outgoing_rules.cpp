#include "rules/outgoing_rules.h"

#include "app/locations.h"
#include "rules/rule_list.h"

namespace tw {
namespace {

std::string OutgoingRulesPath() { return AppLocations().outgoing_rules_file; }

// The keys in the order they are written, with their defaults on load.
std::vector<RuleKey<cOutgoingRule>> OutgoingRuleKeys() {
  using R = cOutgoingRule;
  return {
      {"Criteria", &R::Criteria},
      {"CriteriaType", nullptr, &R::CriteriaType, 0},
      {"CriteriaField", nullptr, &R::CriteriaField, 1},
      {"ActionType", nullptr, &R::ActionType, 0},
      {"MoveDestination", &R::MoveDestination},
      {"SoundFile", &R::SoundFile},
      // Written only for a disabled rule, so the files of rules that work stay as they were.
      {"Disabled", nullptr, &R::Disabled, 0, false},
  };
}

RuleList<cOutgoingRule>& List() {
  static RuleList<cOutgoingRule> list(OutgoingRulesPath, OutgoingRuleKeys());
  return list;
}

}  // namespace

const std::vector<cOutgoingRule>& OutgoingRules() { return List().Rules(); }
void LoadOutgoingRules() { List().Load(); }
bool SaveOutgoingRules() { return List().Save(); }
bool AddOutgoingRule(const cOutgoingRule& rule) { return List().Add(rule); }
bool ReplaceOutgoingRule(size_t index, const cOutgoingRule& rule) { return List().Replace(index, rule); }
bool DeleteOutgoingRule(size_t index) { return List().Delete(index); }
bool SwapOutgoingRules(size_t a, size_t b) { return List().Swap(a, b); }

}  // namespace tw
