// What the message view is given for a message: HTML mail as HTML, plain text
// either turned into HTML with live links (TextToHtml) or as pre-formatted
// text. The view itself decides nothing about the message.
#pragma once

#include <string>

#include "store/tw3_message.h"

namespace tw {

struct ViewContent {
  bool is_html = false;
  std::string text;  // lines joined with CR LF
};

// The content shown for `message`: its body as HTML when it is HTML mail;
// otherwise scanned for links when `scan_for_links`, else plain text.
ViewContent ViewContentFor(const cTW3Message& message, bool scan_for_links);

// "Scan for links": a plain-text body as HTML with its web addresses linked.
// An HTML message is left as it is (the result holds its HTML).
ViewContent ScanForLinks(const cTW3Message& message);

// Lines joined with CR LF between them.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace tw
