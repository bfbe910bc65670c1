// The steps of TPimMsg::ParseRawMail: reading a part's type, file name,
// encoding and charset, flattening multipart bodies into leaf parts, placing
// each leaf as body text (converted from its own charset to UTF-8) or as an
// attachment (its bytes kept), choosing between the parts of a
// multipart/alternative, and finding uuencoded blocks in plain text.
// Body text that its charset cannot read in full also keeps its bytes, in an
// attachment named "Undecoded text (<charset>).txt" (".html" for HTML).
// The reader is lenient: it never rejects a message for its form. Nesting
// (multiparts and attached messages) is followed to kMaxPartNesting levels;
// anything deeper is kept as body text, so hostile input costs bounded time
// and stack.
#pragma once

#include <string>
#include <vector>

namespace tw {

class TPimMsg;

inline constexpr int kMaxPartNesting = 64;

struct PartHeaders {
  std::string type;       // upper-cased; "TEXT/PLAIN" without Content-Type
  std::string file_name;  // from the name or filename parameter, as UTF-8
  std::string encoding;   // upper-cased; "7BIT" without the header
  std::string charset;    // the charset parameter as sent; empty without one
};

struct LeafPart {
  std::vector<std::string> lines;  // header block first
  int depth = 0;                   // how deeply it was nested
};

PartHeaders ReadPartHeaders(const std::vector<std::string>& lines);
// The file name a part's Content-Type and Content-Disposition lines give (an
// empty text for a missing line), as UTF-8: name* or filename* (RFC 2231)
// first, then name or filename with encoded words decoded. Empty without one.
std::string AttachmentFileName(const std::string& content_type, const std::string& disposition);
// Places one part (header block first) into message.Text or AttachedFiles.
void ParsePart(TPimMsg& message, std::vector<std::string> lines, int depth = 0);
// Appends the leaf parts of a multipart part (nested ones flattened), in
// order. A nested multipart/alternative stays one part: its parts are
// choices, not more of the body.
void SplitMultipart(std::vector<std::string> lines, std::vector<LeafPart>& result, int depth = 0);
// Appends the parts of a multipart/alternative one level down, each whole.
void SplitAlternatives(std::vector<std::string> lines, std::vector<LeafPart>& result, int depth = 0);
// Looks for a uuencode "begin" line from `start`; gives its index and the
// file name it names.
bool FindUuencodedBlock(const std::vector<std::string>& lines, size_t start, size_t& index,
                        std::string& file_name);
// Adds one attachment decoded from the part's body lines.
void AddAttachmentFromPart(TPimMsg& message, const std::vector<std::string>& lines, const std::string& type,
                           const std::string& file_name, const std::string& encoding);

}  // namespace tw
