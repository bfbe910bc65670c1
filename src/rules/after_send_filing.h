// Filing one sent message: the send task calls ProcessMessagesAfterSend after
// each message that went out without an error. The outgoing rules decide
// (MatchOutgoingRules); by default the message moves from the mailbox it was
// sent from (Unsent) into Sent Items. Every action takes the message out of
// its mailbox, since what stays in Unsent is sent again next time. Moves go
// through TDataMain::MoveSingleMessage, which keeps the folder tree's unread
// marks in step. User-interface thread.
#pragma once

#include <string>
#include <vector>

#include "store/data_main.h"
#include "store/tw3_message.h"
#include "rules/rule_problem_log.h"

namespace tw {

// `message` as the send task read it from `mailbox_path`, where it is stored
// under `key`. False when something failed (reported as "'...' has occured
// while calling ProcessMessagesAfterSend" or by the store). A rule that
// cannot be followed is told to `problems`.
bool ProcessMessagesAfterSend(TDataMain& data_main, const cTW3Message& message, const std::string& mailbox_path,
                              const std::string& key, const RuleProblemSink& problems = AskAboutRuleProblem);

// Every mailbox ProcessMessagesAfterSend may file into with the rules loaded
// now: Sent Items and the targets of the move and copy rules, as full paths.
std::vector<std::string> AfterSendDestinations();

}  // namespace tw
