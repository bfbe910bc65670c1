// The stored form of a message record: the bytes of one mailbox item. Existing
// mailbox files hold it, so it is written and read byte for byte:
//
//   u32 LE N | N bytes: 15 lines, each ending CR LF (the twelve texts, then
//   IsHTML, IsRead, HasAttachments as "1"/"0") | f64 LE DateTime |
//   list text: boundary, Attachments, boundary, Headers, boundary, Body,
//   boundary, every line ending CR LF. A record with an HtmlAlternative adds
//   its lines and one more boundary at the end; readers that know only the
//   three lists ignore everything after the fourth boundary.
//
// The summary comes first with its own length so that a mailbox can be listed
// without touching the bodies. The form has no escape for a line break inside
// a value; the writer makes every value fit (see tw3m_SaveToStream).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "store/tw3_message.h"

namespace tw {

// An item that is too short or whose summary has fewer than fifteen lines.
class StoredMessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kBoundaryPrefix = "!Tidewing3_xMailBoundary";
inline constexpr int kSummaryLineCount = 15;

// A fresh section separator: the prefix, a signed 32-bit number, "_" and the
// same number again. Two calls in a row never give the same line.
std::string tw3m_MakeBoundary();

// The stored form of `message`. A line break inside one of the twelve texts
// would shift every later field, so each break (CR LF, lone CR or lone LF)
// there is written as one blank; a list entry holding breaks is written as
// that many lines. The boundary is chosen so that no list line equals it.
std::string tw3m_SaveToStream(const cTW3Message& message);

// Reads a stored form into `message` (initialised first). Without `full` it
// stops after the date and leaves the lists empty. Throws StoredMessageError.
void tw3m_LoadFromStream(std::string_view stored, bool full, cTW3Message& message);

// A fingerprint of a stored record's bytes, as text: the same bytes give the
// same text on every build, so it can be kept in a file.
std::string StoredMessageFingerprint(std::string_view stored);

}  // namespace tw
