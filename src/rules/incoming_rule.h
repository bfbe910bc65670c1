// The incoming rule record: one entry of the ordered list that decides what
// happens to each message a get-mail task retrieves. A plain value. Every rule
// carries every field whatever its action; the unused ones keep what the
// editor last held.
#pragma once

#include <string>

namespace tw {

// What a matching incoming rule does, by its stored number.
enum IncomingActionValue : int {
  kIncomingDeleteFromServer = 0,  // neither stored nor kept on the server
  kIncomingDownloadTo = 1,        // stored in DownloadDestination, deleted on the server
  kIncomingDownloadAndKeep = 2,   // stored, left on the server
  kIncomingIgnore = 3,            // neither stored nor deleted
  kIncomingPlaySound = 4,         // stored, SoundFile played, deleted on the server
  kIncomingForward = 5,           // stored, a copy to ForwardAddress queued, deleted on the server
};

// Whether the action stores the message in the rule's DownloadDestination.
inline bool IncomingActionStores(int action) {
  return action == kIncomingDownloadTo || action == kIncomingDownloadAndKeep || action == kIncomingPlaySound ||
         action == kIncomingForward;
}

struct cIncomingRule {
  std::string Criteria;
  int CriteriaType = 0;
  int CriteriaField = 1;
  int ActionType = 1;
  // Relative to the mail root (".twm" included) in the list and the file; the
  // full path in the result of MatchIncomingRules.
  std::string DownloadDestination;
  std::string SoundFile;       // full path of a wave file
  std::string ForwardAddress;  // one or more addresses separated by ","
  // Set (1) when the mailbox it filed into was deleted: the rule is kept for
  // the user to point elsewhere, but matches nothing until edited.
  int Disabled = 0;

  bool operator==(const cIncomingRule&) const = default;
};

}  // namespace tw
