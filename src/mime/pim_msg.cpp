#include "mime/pim_msg.h"

#include "mime/addresses.h"
#include "mime/charsets.h"
#include "mime/encoded_words.h"
#include "mime/header_block.h"
#include "mime/mime_reader.h"
#include "mime/raw_mail.h"
#include "mime/text_helpers.h"

namespace tw {
namespace {

constexpr size_t kFirstLineFromLength = 72;

// Sets `field` to the header's whole value passed through `treat`; a
// missing header leaves the field as it was. A ";" in these headers is text
// ("Subject: Meeting; agenda attached"), never the start of parameters.
template <typename Treatment>
void ReadField(const std::vector<std::string>& lines, const std::string& key, std::string& field, Treatment treat) {
  std::string line;
  if (FindHeader(key, lines, line)) field = treat(WholeHeaderValue(key, line));
}

// Content-Type and Content-Transfer-Encoding: the value before the
// parameters, upper-cased.
void ReadStructuredField(const std::vector<std::string>& lines, const std::string& key, std::string& field) {
  std::string line;
  if (FindHeader(key, lines, line)) field = UpperCase(HeaderValue(key, line));
}

// Identifiers and dates are ASCII when well formed; anything else is read
// with the charset fallback so the field still holds UTF-8.
std::string AsRead(const std::string& value) { return Charset().ToUtf8(value); }

}  // namespace

void TPimMsg::ParseRawMail() {
  if (RawMail.empty()) return;
  CheckLineBudget(RawMail);
  Headers.clear();
  for (const auto& line : RawMail) {
    if (line.empty()) break;
    Headers.push_back(line);
  }
  // An mbox "From " line, when there is one, names the sender until a From
  // header says otherwise.
  if (!Headers.empty() && Headers[0].size() > 5) From = AsRead(Headers[0].substr(5, kFirstLineFromLength));

  ReadField(RawMail, "FROM:", From, DecodeEncodedWords);
  ReadField(RawMail, "SENDER:", Sender, NormalizeAddressList);
  ReadField(RawMail, "MESSAGE-ID:", MessageID, AsRead);
  ReadField(RawMail, "IN-REPLY-TO:", InReplyTo, AsRead);
  ReadField(RawMail, "RETURN-PATH:", ReturnPath, AsRead);
  ReadField(RawMail, "REPLY-TO:", ReplyTo, NormalizeAddressList);
  ReadField(RawMail, "TO:", SendTo, DecodeAddressListNames);
  ReadField(RawMail, "CC:", CC, NormalizeAddressList);
  ReadField(RawMail, "DATE:", Date, AsRead);
  ReadField(RawMail, "SUBJECT:", Subject, DecodeEncodedWords);
  ContentType = "TEXT/PLAIN";
  ReadStructuredField(RawMail, "CONTENT-TYPE:", ContentType);
  TransferEncoding = "7BIT";
  ReadStructuredField(RawMail, "CONTENT-TRANSFER-ENCODING:", TransferEncoding);

  // A copy: when the parse fails the caller still has the whole message.
  ParsePart(*this, RawMail, 0);
  if (ClearRawMailAfterParse) RawMail.clear();
}

}  // namespace tw
