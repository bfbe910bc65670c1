// TPimMsg, the mail components' message object, used in both directions. The
// POP3 client fills RawMail (and Size, UIDL) and calls ParseRawMail, which
// fills the header fields, Text and AttachedFiles; the send task fills the
// published fields and AttachedFiles and hands the object to Compose
// (mime/message_writer.h). The reader leaves every header field and body
// line in UTF-8, whatever the charsets the message was written in.
// Plain data with one owner; not thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mime/attached_files.h"

namespace tw {

enum class TPriority { prHighest, prHigh, prNormal, prLow, prLowest };
enum class TTextEncoding { te8Bit, teBase64 };

class TPimMsg {
 public:
  // Published properties.
  std::string UserName;  // the sender's display name (writer only)
  std::string From;
  std::string ReplyTo;
  std::string SendTo;
  std::string CC;
  std::string BCC;  // writer only; never written into the header
  // The SMTP envelope sender (MAIL FROM) when it is not From's address: a
  // redirected message keeps the first sender's From. Never written.
  std::string EnvelopeSender;
  std::string Subject;
  std::vector<std::string> Text;
  std::vector<std::string> ExtraHeaders;  // more header lines for the writer
  TPriority Priority = TPriority::prNormal;
  std::string CharSet = "ISO-8859-1";
  bool ClearRawMailAfterParse = true;
  TTextEncoding TextEncoding = TTextEncoding::te8Bit;

  // Fields set by the reader (and Date, InReplyTo by the sender).
  std::string Sender;
  std::string MessageID;
  std::string InReplyTo;
  std::string ReturnPath;
  std::string Date;
  TAttachedFiles AttachedFiles;
  std::string ContentType;       // upper-cased
  std::string TransferEncoding;  // upper-cased
  std::vector<std::string> Headers;  // the header block as received
  // The HTML form of a multipart/alternative body; Text then holds its plain
  // form (empty when the message came only as HTML).
  std::vector<std::string> HtmlText;
  int64_t Size = 0;                  // as the POP3 server reported it
  std::string UIDL;
  std::vector<std::string> RawMail;

  // Fills the fields, Text and AttachedFiles from RawMail. A bad uuencoded
  // character raises MimeError "Oops..." and aborts the parse; so does a
  // message or decoded body over the line budget (mime/raw_mail.h), before
  // anything is filled. Fill RawMail with SplitWithinLineBudget.
  void ParseRawMail();
};

}  // namespace tw
