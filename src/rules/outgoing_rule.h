// The outgoing rule record: one entry of the ordered list that decides where a
// message goes once it has been sent. A plain value.
#pragma once

#include <string>

namespace tw {

// What a matching outgoing rule does, by its stored number.
enum OutgoingActionValue : int {
  kOutgoingMoveTo = 0,         // moved into MoveDestination
  kOutgoingCopyTo = 1,         // a copy in MoveDestination, the message into Sent Items
  kOutgoingToSentItems = 2,    // the result when no rule matches
  kOutgoingPlaySound = 3,      // into Sent Items, SoundFile played
};

// Whether the action files the message (or a copy) into MoveDestination.
inline bool OutgoingActionFilesElsewhere(int action) { return action == kOutgoingMoveTo || action == kOutgoingCopyTo; }

struct cOutgoingRule {
  std::string Criteria;
  int CriteriaType = 0;
  int CriteriaField = 1;
  int ActionType = 0;
  // Relative to the mail root (".twm" included) in the list and the file; the
  // full path in the result of MatchOutgoingRules.
  std::string MoveDestination;
  std::string SoundFile;  // full path of a wave file
  // Set (1) when the mailbox it filed into was deleted: the rule is kept for
  // the user to point elsewhere, but matches nothing until edited.
  int Disabled = 0;

  bool operator==(const cOutgoingRule&) const = default;
};

}  // namespace tw
