// What the rule editors need beyond the rule lists, kept out of the windows:
// the values of a new rule, the relative form of a chosen mailbox, the
// forward address list growing with chosen contacts, and the example criteria
// that follow the chosen field until the user types. Single-threaded.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rules/incoming_rule.h"
#include "rules/outgoing_rule.h"
#include "rules/rules_from_main_window.h"

namespace tw {

// Subject contains "", download into the Inbox.
cIncomingRule NewIncomingRule();
// Subject contains "", move into Sent Items.
cOutgoingRule NewOutgoingRule();

// A mailbox path chosen in the folder chooser, with the mail root cut off the
// front; a path outside the mail root stays as it is.
std::string RelativeMailboxPath(const std::string& full_path);

// Rules never file messages into Unsent: everything there is sent again at
// the next sending, so such a rule would send the same message over and over.
inline constexpr const char* kUnsentDestinationCaption = "Invalid destination";
inline constexpr const char* kUnsentDestinationText =
    "A rule cannot put messages into the Unsent mailbox: everything in it is sent again at every sending.\n"
    "Please choose another mailbox.";
// Whether `relative_path` (a rule's destination, or a full path under the
// mail root) is the Unsent mailbox.
bool IsUnsentMailbox(const std::string& relative_path);
// Whether the rule's action stores the message in its destination and that
// destination is Unsent. Actions that do not use the destination never do.
bool RuleStoresInUnsent(const cIncomingRule& rule);
bool RuleStoresInUnsent(const cOutgoingRule& rule);

// The forward field after choosing contacts: their addresses joined with ",",
// after a "," when the field already held something.
std::string AppendForwardAddresses(const std::string& current, const std::vector<std::string>& chosen);

// The criteria text while the editor is open: the example of the chosen field
// until the user types; filling the editor from an existing rule counts as
// typing, so its criteria are never replaced.
class CriteriaExampleText {
 public:
  explicit CriteriaExampleText(CriteriaExamples examples = {}) : examples_(std::move(examples)) {}

  // The editor was filled from an existing rule, or the user typed.
  void MarkTyped() { typed_ = true; }
  bool Typed() const { return typed_; }
  // The text to show when `field` is chosen (or the editor is shown) while
  // `current` is in the box.
  std::string TextForField(int field, const std::string& current) const;

 private:
  CriteriaExamples examples_;
  bool typed_ = false;
};

}  // namespace tw
