// The stored message record: one e-mail message as every mailbox keeps it,
// whatever produced it (the get-mail task, the composition window). A plain
// value: copying a record copies its lists too, so two copies never share or
// free each other's lines. Single-threaded use, like everything in the store.
#pragma once

#include <string>
#include <vector>

namespace tw {

struct cTW3Message {
  // The twelve text fields, in their stored order.
  std::string Subject;
  std::string From;         // display name and address together, as received
  std::string FromName;     // see SplitFromValue
  std::string FromAddress;  // see SplitFromValue
  std::string ReplyTo;
  std::string SendTo;
  std::string CC;
  std::string BCC;
  std::string MessageID;
  std::string Account;  // section of the accounts file that received or sends it
  std::string ContentType;
  std::string Sender;
  // OLE Automation date, local time.
  double DateTime = 0;
  bool IsHTML = false;
  bool IsRead = false;
  bool HasAttachments = false;
  std::vector<std::string> Body;
  std::vector<std::string> Headers;
  std::vector<std::string> Attachments;  // full paths of the attachment files
  // The HTML form of a received message that came in both forms
  // (multipart/alternative); Body then holds its plain form. Empty otherwise.
  std::vector<std::string> HtmlAlternative;
};

inline constexpr const char* kDefaultContentType = "Text/Plain";

// Empties every text, sets ContentType to "Text/Plain", DateTime to now and the
// flags false, and gives the record empty lists.
void tw3m_Init(cTW3Message& message);
// Releases the lines of the three lists.
void tw3m_Dispose(cTW3Message& message);

// The display-name and address parts of a From value. With a "<" in it, the
// name is the text before it less the blank that normally precedes it, and the
// address is the text between "<" and a closing ">" at the very end (without a
// closing ">", everything after "<"). Without "<", both are the whole value.
void SplitFromValue(const std::string& from, std::string& name, std::string& address);
// Sets FromName and FromAddress from From.
void DeriveFromParts(cTW3Message& message);

}  // namespace tw
