/*
 * Rebuilds a message around a short note when its text could not be read. The header lines are
 * taken from the raw text, a small plain-text mail is made of them and the note, and the message's
 * own parser reads that. The full header list and the original text are put in afterwards.
 * IsKeptAsReceived later knows such a message by its last attachment and the ending of its note.
 */
#include "mime/unreadable_message.h"

#include <algorithm>

#include "mime/raw_mail.h"
#include "mime/text_helpers.h"

namespace tw {
namespace {

// The header block is read for the fields; past this it is no header.
constexpr size_t kMaxHeaderBytes = 256 * 1024;

std::string_view HeaderBlockOf(std::string_view raw) {
  if (raw.starts_with("\r\n") || raw.starts_with("\n")) return {};
  // Both searches are needed, as "\r\n\r\n" does not contain "\n\n"; the earlier hit ends the
  // block.
  size_t end = std::min(raw.find("\r\n\r\n"), raw.find("\n\n"));
  return raw.substr(0, std::min({end, raw.size(), kMaxHeaderBytes}));
}

bool IsContentField(const std::string& line) { return LowerCase(line.substr(0, 8)) == "content-"; }

// The header lines without the fields that describe the body: the body
// read here is the note, not what they describe.
std::vector<std::string> WithoutContentFields(const std::vector<std::string>& headers) {
  std::vector<std::string> kept;
  bool in_content_field = false;
  for (const std::string& line : headers) {
    bool continuation = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    // A folded line shares the fate of the field it continues, so the boundary line under a
    // Content-Type goes with it.
    if (!continuation) in_content_field = IsContentField(line);
    if (!in_content_field) kept.push_back(line);
  }
  return kept;
}

// IsKeptAsReceived looks for this ending, so changing it means messages filled with the old one
// are no longer recognized.
constexpr std::string_view kNoteEnd = " It is kept as it came, in the attached file message.eml.";

}  // namespace

std::string UnreadableMessageNote(const std::string& reason) { return reason + std::string(kNoteEnd); }

bool IsKeptAsReceived(const TPimMsg& message) {
  int count = message.AttachedFiles.Count();
  return count > 0 && message.AttachedFiles[count - 1].FileName == kUnreadableAttachmentName &&
         message.Text.size() == 1 && message.Text[0].ends_with(kNoteEnd);
}


void KeepAsReceivedText(TPimMsg& message, std::string raw_text, const std::string& reason) {
  std::vector<std::string> headers;
  std::string_view block = HeaderBlockOf(raw_text);
  // A header block over the budget leaves `headers` empty; the message is then kept with the note
  // and attachment alone.
  if (FitsLineBudget(CountLines(block), block.size())) headers = SplitIntoLines(block);
  // Saved first, because the assignment below resets every field.
  int64_t size = message.Size;
  std::string uidl = message.UIDL;
  message = TPimMsg();
  message.Size = size;
  message.UIDL = uidl;
  message.RawMail = WithoutContentFields(headers);
  message.RawMail.push_back("Content-Type: text/plain; charset=UTF-8");
  message.RawMail.push_back("");
  message.RawMail.push_back(UnreadableMessageNote(reason));
  message.ParseRawMail();
  // Set after parsing, so that the list has the content fields left out of RawMail.
  message.Headers = std::move(headers);
  TAttachedFile& original = message.AttachedFiles.Add(kUnreadableAttachmentName);
  original.ContentType = "message/rfc822";
  // Moved last: `block` is a view into `raw_text` and must not be used after this.
  original.Data = std::move(raw_text);
}

}  // namespace tw
