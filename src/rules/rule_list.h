// A process-wide ordered rule list bound to its rules file. The list is the
// evaluation order and the order the rules window shows. Every change saves
// the whole file at once; there is no separate "apply". Deleting a rule that
// is not the last one first swaps it with the last rule, so the last rule takes
// its place and the rules in between keep theirs. Shared without locking by
// everything on the user-interface thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rules/rules_file.h"

namespace tw {

template <typename Rule>
class RuleList {
 public:
  using PathSource = std::string (*)();

  RuleList(PathSource path, std::vector<RuleKey<Rule>> keys) : path_(path), keys_(std::move(keys)) {}

  const std::vector<Rule>& Rules() const { return rules_; }

  // A missing file gives an empty list.
  void Load() { rules_ = LoadRuleFile<Rule>(path_(), keys_); }
  // An empty list leaves no file.
  bool Save() const { return SaveRuleFile<Rule>(path_(), rules_, keys_); }

  bool Add(const Rule& rule) {
    rules_.push_back(rule);
    return Save();
  }
  // False (and nothing changes) for an index outside the list.
  bool Replace(size_t index, const Rule& rule) {
    if (index >= rules_.size()) return false;
    rules_[index] = rule;
    return Save();
  }
  bool Swap(size_t a, size_t b) {
    if (a >= rules_.size() || b >= rules_.size()) return false;
    std::swap(rules_[a], rules_[b]);
    return Save();
  }
  bool Delete(size_t index) {
    if (index >= rules_.size()) return false;
    if (index != rules_.size() - 1) Swap(index, rules_.size() - 1);
    rules_.pop_back();
    return Save();
  }

 private:
  PathSource path_;
  std::vector<RuleKey<Rule>> keys_;
  std::vector<Rule> rules_;
};

}  // namespace tw
