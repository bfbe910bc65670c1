/*
 * Supplies the default rules, the path and address text helpers and the example lookup behind the
 * rule editors. The Unsent checks are layered: each RuleStoresInUnsent overload first asks whether
 * the action uses the destination, then passes it to IsUnsentMailbox, which compares only after
 * RelativeMailboxPath has cut the root.
 */
#include "rules/rule_editing.h"

#include "rules/criteria_field.h"
#include "rules/mailbox_paths.h"
#include "rules/matches_criteria.h"

namespace tw {

cIncomingRule NewIncomingRule() {
  cIncomingRule rule;
  rule.CriteriaField = kFieldSubject;
  rule.CriteriaType = kCriteriaContains;
  rule.ActionType = kIncomingDownloadTo;
  rule.DownloadDestination = kInboxMailbox;
  return rule;
}

cOutgoingRule NewOutgoingRule() {
  cOutgoingRule rule;
  rule.CriteriaField = kFieldSubject;
  rule.CriteriaType = kCriteriaContains;
  rule.ActionType = kOutgoingMoveTo;
  rule.MoveDestination = kSentItemsMailbox;
  return rule;
}

std::string RelativeMailboxPath(const std::string& full_path) {
  const std::string root = FullMailboxPath("");
  // A path shorter than the root compares unequal instead of failing, so it comes back whole, as
  // does a path that is already relative.
  return full_path.compare(0, root.size(), root) == 0 ? full_path.substr(root.size()) : full_path;
}

bool IsUnsentMailbox(const std::string& relative_path) {
  return RelativeMailboxPath(relative_path) == kUnsentMailbox;
}

bool RuleStoresInUnsent(const cIncomingRule& rule) {
  return IncomingActionStores(rule.ActionType) && IsUnsentMailbox(rule.DownloadDestination);
}

bool RuleStoresInUnsent(const cOutgoingRule& rule) {
  return OutgoingActionFilesElsewhere(rule.ActionType) && IsUnsentMailbox(rule.MoveDestination);
}

std::string AppendForwardAddresses(const std::string& current, const std::vector<std::string>& chosen) {
  std::string joined;
  // The comma waits until something is joined: "p" and "q" give "p,q", and with "x" as current the
  // result is "x,p,q".
  for (const std::string& address : chosen) joined += (joined.empty() ? "" : ",") + address;
  if (joined.empty()) return current;
  return current.empty() ? joined : current + "," + joined;
}

std::string CriteriaExampleText::TextForField(int field, const std::string& current) const {
  // The negative test must come before the cast to size_t, which would turn -1 into a huge index.
  if (typed_ || field < 0 || field >= static_cast<int>(examples_.size())) return current;
  return examples_[static_cast<size_t>(field)];
}

}  // namespace tw
