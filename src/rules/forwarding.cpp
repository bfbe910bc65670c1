/*
 * Queues a forward by storing a readdressed copy of the message in Unsent, between one OpenMailbox
 * and its ReleaseMailbox.
 */
#include "rules/forwarding.h"

#include <exception>

#include "app/error_report.h"
#include "rules/mailbox_paths.h"

namespace tw {

bool QueueForwardCopy(TDataMain& data_main, const cTW3Message& message, const std::string& forward_address) {
  try {
    TQDB* unsent = nullptr;
    if (!data_main.OpenMailbox(FullMailboxPath(kUnsentMailbox), kForwardOwnerTag, unsent)) return false;
    cTW3Message copy = message;
    copy.SendTo = forward_address;
    std::string key;
    bool added = data_main.AddMessage(*unsent, copy, "", key);
    // Released also when AddMessage returned false, so that a failed add does not keep the mailbox
    // open.
    bool released = data_main.ReleaseMailbox(unsent);
    return added && released;
  } catch (const std::exception& error) {
    ReportError(ErrorWhile(error.what(), "forward an email."));
    return false;
  }
}

}  // namespace tw
