// The file name under which a received attachment is kept. Names come from
// the sender, and the get-mail task saves each attachment as the attachments
// folder followed by this name, so a name must never be able to point
// anywhere else: no path separators, no drive colon, no control bytes, not
// "." or "..", and not longer than a file name may be.
#pragma once

#include <string>

namespace tw {

inline constexpr size_t kMaxAttachmentNameLength = 200;

// Removes "\", "/", ":", "*", "?", double quote, "<", ">", "|" and every
// control byte; a name of dots only becomes empty; a long name is shortened,
// keeping its extension.
std::string CleanAttachmentName(const std::string& name);
// The name from the subject for an unnamed HTML part: its extension (from
// the last "." of the last path component) replaced by ".html".
std::string HtmlNameFromSubject(const std::string& subject);

}  // namespace tw
