// What the message view is given for a message: HTML mail as HTML, plain text
// either turned into HTML with live links (TextToHtml) or as pre-formatted
// text, and of a message that came in both forms the one the user prefers.
// The view itself decides nothing about the message.
#pragma once

#include <string>

#include "store/tw3_message.h"

namespace tw {

// [Options] key of the View menu's "Prefer plain text" (default off).
inline constexpr const char* kPreferPlainTextKey = "PreferPlainText";

struct ViewContent {
  bool is_html = false;
  std::string text;  // lines joined with CR LF
};

// Whether the view shows `message` as HTML: HTML mail always, a message with
// an HTML alternative unless the user prefers plain text.
bool ShowsHtml(const cTW3Message& message, bool prefer_plain_text);

// The content shown for `message`: HTML when ShowsHtml; otherwise the plain
// body, scanned for links when `scan_for_links`, else plain text.
ViewContent ViewContentFor(const cTW3Message& message, bool scan_for_links, bool prefer_plain_text);

// "Scan for links": a plain-text body as HTML with its web addresses linked.
// An HTML message is left as it is (the result holds its HTML).
ViewContent ScanForLinks(const cTW3Message& message);

// Lines joined with CR LF between them.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace tw
