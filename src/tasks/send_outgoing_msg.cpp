#include "tasks/send_outgoing_msg.h"

#include "mime/internet_date.h"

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
  outgoing.ExtraHeaders = message.Headers;
}

}  // namespace tw
