// The outgoing message writer: turns a filled TPimMsg into the lines that the
// SMTP client sends after DATA (header block, empty line, body), with the
// attachments base64-encoded in a multipart/mixed body and dot-stuffing done.
// The lines carry no line ends. Attachment encoding reports its progress
// through EncodeEvents, which the SMTP client forwards to its own events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mime/pim_msg.h"

namespace tw {

struct EncodeEvents {
  std::function<void(const std::string& file_name, int64_t bytes_count)> OnEncodeStart;
  std::function<void(int percent)> OnEncodeProgress;
  std::function<void()> OnEncodeEnd;
};

struct ComposeSettings {
  std::string local_host_name;  // of the connected socket, for the Message-Id
  std::string host;             // the SMTP server, completes a bare user name
  int encode_progress_step = 10;
  EncodeEvents events;
};

// The message lines. The message is not changed, so composing it again (a
// second attempt to send it) gives the same text. An attachment file that
// cannot be read raises MimeError naming the file.
std::vector<std::string> Compose(const TPimMsg& message, const ComposeSettings& settings);
// The header lines naming an attachment part (type, base64, disposition):
// ASCII names as they always were; other names as encoded words in
// Content-Type's "name" (what most readers look at) and as an RFC 2231
// "filename*" in Content-Disposition.
std::vector<std::string> AttachmentHeaders(const TAttachedFile& item);
// The base64 lines of the file at item.FullPath.
std::vector<std::string> EncodedAttachmentLines(const TAttachedFile& item, const ComposeSettings& settings);
// Reads item.FullPath and fills item.EncodedLines with its base64 lines.
void EncodeAttachment(TAttachedFile& item, const ComposeSettings& settings);

}  // namespace tw
