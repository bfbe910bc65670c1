/*
 * Carries out a redirect in two visits to the store: the original is read and its mailbox
 * released, then the altered copy is added to Unsent and, on request, queued for sending. The
 * account is settled between the two, so without one nothing is written. The result starts out all
 * false and is filled in step by step, so an early return tells how far the command came.
 */
#include "compose/redirect_message.h"

#include <exception>

#include "app/error_report.h"
#include "app/options.h"
#include "compose/composed_message.h"
#include "compose/composition_record.h"
#include "mime/identifiers.h"
#include "mime/internet_date.h"
#include "mime/text_helpers.h"
#include "platform/clock.h"
#include "tasks/send_redirect_headers.h"

namespace tw {
namespace {

// The right-hand side of the Resent-Message-ID: the account's own domain,
// so the identifier names the system that made it.
std::string MessageIdHost(const std::string& email) {
  // The last "@" separates the domain, since a quoted local part may contain one itself.
  size_t at = email.rfind('@');
  std::string host = at == std::string::npos ? "" : Trim(email.substr(at + 1));
  // These characters would break the <left@right> form of a message identifier, so such a host is
  // replaced as an empty one is.
  if (host.empty() || host.find_first_of(" <>\"") != std::string::npos) return "localhost";
  return host;
}

void ReportRedirectError(const std::exception& error, const RedirectRequest& request) {
  ReportError(QuoteForReport(ExceptionText(error)) + " has occured while redirecting the message " + request.key +
              " of " + request.mailbox_path);
}

}  // namespace

std::string RedirectingAccount(const cTW3Message& message, const std::string& chosen) {
  return SelectAccountByName(chosen.empty() ? message.Account : chosen);
}

cTW3Message RedirectedCopy(const cTW3Message& original, const std::string& addresses, bool full_redirect,
                           const AccountRecord& account, double now) {
  cTW3Message copy = original;
  if (!full_redirect) {
    copy.CC.clear();
    copy.BCC.clear();
  }
  copy.SendTo = addresses;
  copy.Account = account.AccountName;
  RedirectBlock block;
  block.from = SenderEntry(account.Name, account.Email);
  block.to = addresses;
  block.date = FormatInternetDate(now);
  block.message_id = MakeMessageId(MessageIdHost(account.Email));
  std::vector<std::string> headers = RedirectHeaderLines(block);
  // Added behind the new block, so an already redirected message keeps its earlier header lines
  // below the latest ones.
  headers.insert(headers.end(), original.Headers.begin(), original.Headers.end());
  copy.Headers = std::move(headers);
  return copy;
}

RedirectResult RedirectMessage(TDataMain& data, SendTaskRegistry* registry, const RedirectRequest& request,
                               RedirectAction action) {
  RedirectResult result;
  TQDB* source = nullptr;
  TQDB* unsent = nullptr;
  try {
    cTW3Message original;
    // The short circuit keeps source from being dereferenced when the mailbox could not be opened.
    bool read = data.OpenMailbox(request.mailbox_path, kRedirectOwnerTag, source) &&
                data.FetchMessage(*source, request.key, -1, true, original);
    if (source) data.ReleaseMailbox(source);
    if (!read) return result;

    std::string account_name = RedirectingAccount(original, request.account);
    if (account_name.empty()) {
      ReportError(kNoRedirectAccountText);
      return result;
    }
    if (!data.OpenMailbox(UnsentMailboxPath(), kRedirectOwnerTag, unsent)) return result;
    // Read at each redirect; without the setting the copy keeps CC and BCC.
    bool full_redirect = OptionsFile().ReadBool("Message", "FullRedirect", true);
    cTW3Message copy =
        RedirectedCopy(original, request.addresses, full_redirect, ReadAccount(account_name), NowAsOleDate());
    // Written through at once, as a saved composition is: the copy must
    // survive a crash while the main window keeps Unsent open.
    result.stored = data.AddMessage(*unsent, copy, "", result.key) && data.FlushMailbox(*unsent);
    // The task is given the stored copy's key, so a copy that was not stored and flushed is not
    // queued. Unsent is passed along and must still be open here.
    if (result.stored && action == RedirectAction::kSendNow && registry)
      result.queued = DoSendMessageExt(*registry, UnsentMailboxPath(), result.key, *unsent, true);
    data.ReleaseMailbox(unsent);
  } catch (const std::exception& error) {
    if (source) data.ReleaseMailbox(source);
    if (unsent) data.ReleaseMailbox(unsent);
    ReportRedirectError(error, request);
  }
  return result;
}

}  // namespace tw
