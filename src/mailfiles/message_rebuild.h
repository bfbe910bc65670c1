// A stored message record written back out as a standard MIME message, for
// export. A received message keeps its raw header lines, less the ones that
// describe a body we write anew (content type and encoding, MIME version,
// length and status fields); a composed one gets a header built from its
// fields, with its extra header lines after. The body text is re-encoded
// (quoted-printable when it is not plain short ASCII lines), and each
// attachment file becomes a base64 part of a multipart/mixed body. The
// lines carry no line ends and are not quoted for any file format.
#pragma once

#include <string>
#include <vector>

#include "store/tw3_message.h"

namespace tw {

struct RebuiltMessage {
  std::vector<std::string> lines;
  // Attachment files that could not be read and were left out.
  std::vector<std::string> missing_attachments;
};

RebuiltMessage RebuildMessage(const cTW3Message& record);

// The charset parameter of a Content-Type value, or "".
std::string CharsetParameter(const std::string& content_type_value);

}  // namespace tw
