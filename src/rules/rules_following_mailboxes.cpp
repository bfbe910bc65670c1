/*
 * Keeps rule destinations in step with the folder tree by moving, counting or disabling the rules
 * concerned. The FilesInto and Destination overloads hide the differing member names of the two
 * rule kinds, so one generic change serves both. ChangeEveryRule reloads both lists, then
 * ChangeRules offers the change a copy of each rule and puts back those for which it returns true.
 */
#include "rules/rules_following_mailboxes.h"

#include "rules/incoming_rules.h"
#include "rules/outgoing_rules.h"

namespace tw {
namespace {

bool FilesInto(const cIncomingRule& rule) { return IncomingActionStores(rule.ActionType); }
bool FilesInto(const cOutgoingRule& rule) { return OutgoingActionFilesElsewhere(rule.ActionType); }

std::string& Destination(cIncomingRule& rule) { return rule.DownloadDestination; }
std::string& Destination(cOutgoingRule& rule) { return rule.MoveDestination; }
const std::string& Destination(const cIncomingRule& rule) { return rule.DownloadDestination; }
const std::string& Destination(const cOutgoingRule& rule) { return rule.MoveDestination; }

// Applies `change` to a copy of each rule of the list and puts back those it
// changed (each put saves the file); gives how many.
template <typename Rule, typename Change>
size_t ChangeRules(const std::vector<Rule>& rules, bool (*replace)(size_t, const Rule&), Change change) {
  size_t changed = 0;
  for (size_t i = 0; i < rules.size(); ++i) {
    // The list is const, so the change edits a copy; a rule it declines is dropped here without a
    // save.
    Rule rule = rules[i];
    if (!change(rule)) continue;
    replace(i, rule);
    ++changed;
  }
  return changed;
}

// Applies `change` to every incoming and outgoing rule, as the files hold them now.
template <typename Change>
size_t ChangeEveryRule(Change change) {
  LoadIncomingRules();
  LoadOutgoingRules();
  return ChangeRules(IncomingRules(), ReplaceIncomingRule, change) +
         ChangeRules(OutgoingRules(), ReplaceOutgoingRule, change);
}

template <typename Rule>
bool FilesWithin(const Rule& rule, const std::string& path) {
  // Skipping disabled rules makes the count before a deletion match what DisableRulesFilingInto
  // would then change.
  return !rule.Disabled && FilesInto(rule) && DestinationWithin(Destination(rule), path);
}

}  // namespace

bool DestinationWithin(const std::string& destination, const std::string& path) {
  // An empty path matches nothing, and back() needs at least one character.
  if (path.empty()) return false;
  if (path.back() == '/') return destination.starts_with(path);
  // A mailbox path must match in full: "Inbox" does not match "Inbox2".
  return destination == path;
}

size_t MoveRuleDestinations(const std::string& old_path, const std::string& new_path) {
  if (old_path.empty() || old_path == new_path) return 0;
  return ChangeEveryRule([&](auto& rule) {
    std::string& destination = Destination(rule);
    // Neither Disabled nor the action is looked at, so a disabled rule, or one whose action
    // ignores its destination, still follows the move.
    if (!DestinationWithin(destination, old_path)) return false;
    // Moving "Old/" to "New/" turns "Old/a" into "New/" plus "a"; for a single mailbox the tail is
    // empty and the result is new_path itself.
    destination = new_path + destination.substr(old_path.size());
    return true;
  });
}

size_t CountRulesFilingInto(const std::string& path) {
  LoadIncomingRules();
  LoadOutgoingRules();
  size_t count = 0;
  // The bool adds 1 for a match and 0 otherwise.
  for (const cIncomingRule& rule : IncomingRules()) count += FilesWithin(rule, path);
  for (const cOutgoingRule& rule : OutgoingRules()) count += FilesWithin(rule, path);
  return count;
}

size_t DisableRulesFilingInto(const std::string& path) {
  return ChangeEveryRule([&](auto& rule) {
    if (!FilesWithin(rule, path)) return false;
    rule.Disabled = 1;
    return true;
  });
}

}  // namespace tw
