// Redirect: a stored message sent on to other addresses "preserving all its
// fields". No composition window opens: the copy stored in Unsent keeps the
// first sender's From, the subject, body, headers, attachments, date and
// flags; only its recipients change (CC and BCC are dropped when
// [Message] FullRedirect is off). The redirecting account names itself in a
// Resent-* block at the top of the copy's header lines, which is what makes
// the send path use that account's address as the envelope sender
// (tasks/send_redirect_headers.h). User-interface thread, like the store.
#pragma once

#include <string>

#include "store/data_main.h"
#include "store/tw3_message.h"
#include "tasks/send_mail_support.h"
#include "transport/account_store.h"

namespace tw {

inline constexpr const char* kRedirectOwnerTag = "RedirectCommand";
inline constexpr const char* kNoRedirectAccountText =
    "There is no mail account to redirect the message from. Create an account first.";

enum class RedirectAction { kPutInUnsent, kSendNow };

struct RedirectRequest {
  std::string mailbox_path;  // the mailbox that holds the message
  std::string key;
  std::string addresses;  // the address field's text, as typed
  // The account that redirects it; "" keeps the message's own account (the
  // one that received it), or the default one when that account is gone.
  std::string account;
};

struct RedirectResult {
  bool stored = false;  // the copy is in Unsent under `key`
  std::string key;
  bool queued = false;  // handed to the account's send task
};

// The account that redirects `message`: `chosen` when set, else the
// message's own account as the accounts file spells it, else the default or
// first account; "" when there is none.
std::string RedirectingAccount(const cTW3Message& message, const std::string& chosen);

// The copy to store: `original` with SendTo set to `addresses`, CC and BCC
// emptied unless `full_redirect`, Account set to the redirecting account,
// and the Resent-* block naming that account put before its header lines.
cTW3Message RedirectedCopy(const cTW3Message& original, const std::string& addresses, bool full_redirect,
                           const AccountRecord& account, double now);

// The whole command: reads the message in full, stores the copy in Unsent
// and, for kSendNow, queues it on its account's task and starts sending
// (`registry` may be nullptr for kPutInUnsent). Errors are reported through
// ReportError; nothing is stored when the message cannot be read.
RedirectResult RedirectMessage(TDataMain& data, SendTaskRegistry* registry, const RedirectRequest& request,
                               RedirectAction action);

}  // namespace tw
