// One message as a mail file (an mbox or a Maildir) holds it, before it is
// parsed: its lines without line ends, the read flag the file keeps for it,
// and where it was found, for warnings. A reader that finds a message it
// cannot hand over whole (cut short, too large, unreadable) sets `problem`
// instead, so the importer can warn about that one message and go on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw {

// A message above this size is skipped with a warning instead of being held
// in memory.
inline constexpr size_t kMaxImportedMessageBytes = 64u * 1024 * 1024;

struct SourceMessage {
  std::vector<std::string> lines;
  bool is_read = false;
  std::string where;    // "mail.mbox, message 3 (line 120)", "cur/1700.M1:2,S"
  std::string problem;  // empty for a message that can be imported
};

// A stream of messages from one mailbox of a mail file set.
class MessageSource {
 public:
  virtual ~MessageSource() = default;
  // The next message; false at the end.
  virtual bool Next(SourceMessage& message) = 0;
  // For progress: bytes (or files) handled so far, and in all.
  virtual uint64_t Done() const = 0;
  virtual uint64_t Total() const = 0;
};

// True when `lines` begin with a header field ("Name: value"), which a
// message must have to be imported: this is what tells mail from a binary or
// headerless file.
bool StartsWithHeader(const std::vector<std::string>& lines);
// The read flag the headers carry: X-Mozilla-Status (bit 1) when present,
// else a Status field holding "R".
bool ReadFlagFromHeaders(const std::vector<std::string>& lines);

}  // namespace tw
