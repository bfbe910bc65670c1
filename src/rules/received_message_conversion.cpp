/*
 * Copies the parsed headers and text into a fresh message record, and decides whether the body is
 * plain text or HTML.
 */
#include "rules/received_message_conversion.h"

#include "mime/internet_date.h"
#include "mime/text_helpers.h"

namespace tw {

cTW3Message ConvertToStoredMessage(const TPimMsg& parsed, const std::string& account) {
  cTW3Message message;
  tw3m_Init(message);
  message.Subject = parsed.Subject;
  message.From = parsed.From;
  DeriveFromParts(message);
  message.ReplyTo = parsed.ReplyTo;
  message.SendTo = parsed.SendTo;
  message.CC = parsed.CC;
  message.BCC = parsed.BCC;
  message.MessageID = parsed.MessageID;
  message.Account = account;
  message.ContentType = parsed.ContentType;
  // The whole value has to equal "text/html", in any ASCII letter case: "Text/HTML" counts,
  // "text/plain" does not.
  message.IsHTML = LowerCase(parsed.ContentType) == "text/html";
  // Set from the parsed files, so it can be true while the record's Attachments list is still
  // empty.
  message.HasAttachments = parsed.AttachedFiles.Count() > 0;
  message.Sender = parsed.Sender;
  message.DateTime = ParseInternetDate(parsed.Date);
  message.Body = parsed.Text;
  if (!parsed.HtmlText.empty()) {
    // Without a plain form the message is HTML mail like any other.
    if (parsed.Text.empty()) {
      message.Body = parsed.HtmlText;
      message.IsHTML = true;
    } else {
      // With both forms present the plain text stays in Body, and IsHTML keeps what the content
      // type gave.
      message.HtmlAlternative = parsed.HtmlText;
    }
  }
  message.Headers = parsed.Headers;
  message.IsRead = false;
  return message;
}

}  // namespace tw
