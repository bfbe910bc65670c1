#include "rules/incoming_rules.h"

#include "app/locations.h"
#include "rules/rule_list.h"

namespace tw {
namespace {

std::string IncomingRulesPath() { return AppLocations().incoming_rules_file; }

// The keys in the order they are written, with their defaults on load.
std::vector<RuleKey<cIncomingRule>> IncomingRuleKeys() {
  using R = cIncomingRule;
  return {
      {"Criteria", &R::Criteria},
      {"CriteriaType", nullptr, &R::CriteriaType, 0},
      {"CriteriaField", nullptr, &R::CriteriaField, 1},
      {"ActionType", nullptr, &R::ActionType, 1},
      {"DownloadDestination", &R::DownloadDestination},
      {"ForwardAddress", &R::ForwardAddress},
      {"SoundFile", &R::SoundFile},
      // Written only for a disabled rule, so the files of rules that work stay as they were.
      {"Disabled", nullptr, &R::Disabled, 0, false},
  };
}

RuleList<cIncomingRule>& List() {
  static RuleList<cIncomingRule> list(IncomingRulesPath, IncomingRuleKeys());
  return list;
}

}  // namespace

const std::vector<cIncomingRule>& IncomingRules() { return List().Rules(); }
void LoadIncomingRules() { List().Load(); }
bool SaveIncomingRules() { return List().Save(); }
bool AddIncomingRule(const cIncomingRule& rule) { return List().Add(rule); }
bool ReplaceIncomingRule(size_t index, const cIncomingRule& rule) { return List().Replace(index, rule); }
bool DeleteIncomingRule(size_t index) { return List().Delete(index); }
bool SwapIncomingRules(size_t a, size_t b) { return List().Swap(a, b); }

}  // namespace tw
