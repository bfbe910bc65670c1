/*
 * Fills the outgoing object field by field from the stored record, then lets a leading Resent-*
 * block in the headers decide the envelope sender and which header lines go along.
 */
#include "tasks/send_outgoing_msg.h"

#include "mime/internet_date.h"
#include "tasks/send_redirect_headers.h"

namespace tw {

void BuildOutgoingMsg(const cTW3Message& message, TPimMsg& outgoing) {
  if (message.HasAttachments)
    for (const std::string& path : message.Attachments) outgoing.AttachedFiles.Add(path);
  outgoing.Date = FormatInternetDate(message.DateTime);
  outgoing.From = message.From;
  outgoing.ReplyTo = message.ReplyTo;
  outgoing.SendTo = message.SendTo;
  outgoing.CC = message.CC;
  outgoing.BCC = message.BCC;
  outgoing.Subject = message.Subject;
  outgoing.Text = message.Body;
  std::string redirecting = RedirectingAddress(message.Headers);
  // Also empty when the leading block has no Resent-From with an address in it; EnvelopeSender
  // then stays as the caller passed it.
  if (redirecting.empty()) {
    outgoing.ExtraHeaders = message.Headers;
  } else {
    outgoing.EnvelopeSender = redirecting;
    outgoing.ExtraHeaders = RedirectedHeaderLines(message.Headers);
  }
}

}  // namespace tw
