/*
 * Files a sent message out of its mailbox as the outgoing rules decide, and lists the mailboxes
 * such filing can reach. ProcessMessagesAfterSend matches the message against the rules and passes
 * the result to FileRule, which moves or copies it through TDataMain. Every action ends in a move,
 * so that the message does not stay behind to be sent again.
 */
#include "rules/after_send_filing.h"

#include <algorithm>
#include <exception>

#include "app/error_report.h"
#include "app/options.h"
#include "rules/mailbox_paths.h"
#include "rules/outgoing_rule_matching.h"
#include "rules/outgoing_rules.h"

namespace tw {
namespace {

// The `true` or `false` given to MoveSingleMessage chooses between moving and copying. The return
// value tells whether all the filing worked.
bool FileRule(TDataMain& data_main, const cOutgoingRule& result, const std::string& mailbox_path,
              const std::string& key) {
  const std::string sent_items = FullMailboxPath(kSentItemsMailbox);
  switch (result.ActionType) {
    case kOutgoingMoveTo:
      return data_main.MoveSingleMessage(mailbox_path, result.MoveDestination, true, key);
    case kOutgoingCopyTo: {
      // The move runs even when the copy failed: a message left behind would
      // be sent a second time.
      bool copied = data_main.MoveSingleMessage(mailbox_path, result.MoveDestination, false, key);
      // The copy has to come before this, while the message is still found under `key` in
      // `mailbox_path`. The move stands left of `&&` because a failed copy there would skip it.
      return data_main.MoveSingleMessage(mailbox_path, sent_items, true, key) && copied;
    }
    case kOutgoingPlaySound: {
      bool moved = data_main.MoveSingleMessage(mailbox_path, sent_items, true, key);
      // Played whether or not the move worked; the result speaks for the move alone.
      PlaySoundFile(result.SoundFile);
      return moved;
    }
    default:
      // Action 2, and any number no editor writes: out of Unsent all the same.
      return data_main.MoveSingleMessage(mailbox_path, sent_items, true, key);
  }
}

}  // namespace

bool ProcessMessagesAfterSend(TDataMain& data_main, const cTW3Message& message, const std::string& mailbox_path,
                              const std::string& key, const RuleProblemSink& problems) {
  try {
    // Matching is inside the `try` too, so an exception from either step is reported and becomes
    // `false`.
    return FileRule(data_main, MatchOutgoingRules(message, problems), mailbox_path, key);
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "calling ProcessMessagesAfterSend"));
    return false;
  }
}

std::vector<std::string> AfterSendDestinations() {
  // Sent Items is listed even without any rules, since FileRule falls back to it. Rules pointing
  // to A, B and A again give Sent Items, A, B.
  std::vector<std::string> destinations = {FullMailboxPath(kSentItemsMailbox)};
  for (const cOutgoingRule& rule : OutgoingRules()) {
    if (rule.Disabled || !OutgoingActionFilesElsewhere(rule.ActionType)) continue;
    std::string path = FullMailboxPath(rule.MoveDestination);
    if (std::find(destinations.begin(), destinations.end(), path) == destinations.end()) destinations.push_back(path);
  }
  return destinations;
}

}  // namespace tw
